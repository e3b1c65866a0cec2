/*
 * Builds the XML text of a task file from plain strings. The defaults of V1Task make a valid
 * document; a test changes some fields and calls text(). A pack is written twice, as a reference
 * in the task's list and as a record in a table, and the record points by key to a part in another
 * table. Numbers are kept as strings so that a test can write malformed ones.
 */
#pragma once
// Task files of the previous version, written for the tests: a project
// whose task lists packs of parts by key.
#include <string>
#include <vector>

#include "tools/text.h"

namespace qz::Tavrin::testing {

// The id carries its own outer quotes, and the sizes are in metres.
struct V1Detail {
    std::string key;
    std::string id;
    std::string width;
    std::string height;
    std::string rotable;
};

// The detailKey has to equal the key of some V1Detail for the pack to find its part; nothing here
// checks that.
struct V1Pack {
    std::string key;
    std::string quantity;
    std::string detailKey;
};

struct V1Task {
    std::string name = "\"Кухня-7\"";
    // Independent of the packs below: a test that adds a pack must raise this count itself.
    std::string detailsSize = "2";
    std::string multiplicator = "3";
    std::vector<V1Pack> packs = {{"p1", "4", "d1"}, {"p2", "1", "d2"}};
    std::vector<V1Detail> details = {{"d1", "'A1'", "0.6", "0.4", "true"},
                                     {"d2", "'B'", "0.3005", "0.25", "false"}};

    // The document's text; an empty value leaves its element out.
    std::string text() const {
        // The value goes in as it is, without escaping, so a test can place markup or character
        // references inside an element.
        const auto element = [](const std::string& name, const std::string& value) {
            return value.empty() ? std::string() : "<" + name + ">" + value + "</" + name + ">";
        };
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SerializationDocument>\n"
            " <SerializationRoots><project>" +
            element("name", name) + element("multiplicator", multiplicator) + "\n  <task>" +
            element("details-size", detailsSize);
        for (const auto& pack : packs) xml += "<pack primaryKey='" + escaped(pack.key) + "'/>";
        xml += "</task>\n </project></SerializationRoots>\n <DetailPackTable>\n";
        for (const auto& pack : packs)
            xml += "  <DetailPack primaryKey='" + escaped(pack.key) + "'>" +
                   element("quantity", pack.quantity) + "<detail-reference primaryKey='" +
                   escaped(pack.detailKey) + "'/></DetailPack>\n";
        xml += " </DetailPackTable>\n <DetailTable>\n";
        for (const auto& detail : details)
            xml += "  <Detail primaryKey='" + escaped(detail.key) + "'>" +
                   element("id", detail.id) + element("width", detail.width) +
                   element("height", detail.height) + element("rotable", detail.rotable) +
                   "</Detail>\n";
        return xml + " </DetailTable>\n</SerializationDocument>\n";
    }

    // Keys stand in attributes between single quotes, so an apostrophe would end the value early.
    // A double quote may stay.
    static std::string escaped(const std::string& value) {
        std::string out;
        for (char c : value)
            out += c == '\''  ? std::string("&apos;")
                   : c == '&' ? std::string("&amp;")
                              : std::string(1, c);
        return out;
    }
};

}  // namespace qz::Tavrin::testing
