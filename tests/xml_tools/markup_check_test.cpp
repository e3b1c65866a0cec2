// The look at a document's bytes ahead of the parser: UTF-8 checked where
// it stands, nesting and the lengths of texts and tags held to limits, the
// same whichever pieces the bytes come in.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/text.h"
#include "xml_tools/markup_check.h"
#include "xml_tools/parse_error.h"

namespace qz::xml_tools {
namespace {

// Three levels, texts of ten characters, tags of forty.
constexpr DocumentLimits small{3, 10, 40};

// The refusal of the bytes, "" when they pass: its message and place.
std::string outcome(const std::string& bytes, bool bytewise) {
    // A new check for each call, because it carries nesting, lengths and the place from one feed()
    // to the next.
    MarkupCheck check(small);
    try {
        if (bytewise) {
            // One byte per call splits tags, multi-byte letters and UTF-16 units between calls, so
            // the check has to keep its state across them.
            for (const char& byte : bytes) check.feed(&byte, 1);
        } else {
            check.feed(bytes.data(), bytes.size());
        }
        // A sequence cut short at the very end is known to be incomplete only here, as more bytes
        // could still follow any feed().
        check.finish();
        return "";
    } catch (const parse_error& error) {
        return tools::toNarrow(error.message()) + " at " + std::to_string(error.line()) + ":" +
               std::to_string(error.column());
    }
}

// Puts the little-endian byte order mark first, then a zero high byte after each character. This
// holds for ASCII input only.
std::string utf16le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

TEST(MarkupCheckTest, HoldsNestingTextsAndTagsToTheirLimitsAndNamesThePlace) {
    // The 3, 10 and 40 in these messages repeat the fields of small and must change with them.
    const std::string deep = "элементы вложены глубже 3 уровней at ";
    const std::string text = "текст длиннее 10 знаков at ";
    const std::string tag = "тег, комментарий или инструкция длиннее 40 знаков at ";
    // Forty characters fill the tag limit by themselves, so the opening '<' makes any tag holding
    // them too long.
    const std::string forty(40, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // The place is that of the character which breaks the limit. In "eleven in one run" the
    // newline and two spaces count as text, so the eleventh character is the 7 at 2:10. Columns
    // count characters, not bytes: the Cyrillic case stops at 1:14. Too deep a tag is reported at
    // its closing '>', a bad UTF-8 sequence at its first byte.
    const Case cases[] = {
        {"three levels", "<a><b><c>0123456789</c><c/></b></a>", ""},
        {"a fourth level", "<a>\n<b><c><d>x</d></c></b></a>", deep + "2:9"},
        {"an empty fourth level", "<a><b><c><d/></c></b></a>", deep + "1:13"},
        {"levels closed count no more", "<a><b><c/></b><b><c></c></b></a>", ""},
        {"ten Cyrillic letters", "<a>Кухня-7890</a>", ""},
        {"eleven characters", "<a>Кухня-78901</a>", text + "1:14"},
        {"eleven in one run", "<a>\n  0123456789A</a>", text + "2:10"},
        {"a CDATA section counts as text", "<a><![CDATA[0123456789ABC]]></a>", text + "1:23"},
        {"texts between tags each count", "<a>0123456789<b/>0123456789</a>", ""},
        {"a tag of forty", "<a><" + forty.substr(3) + "/></a>", ""},
        {"a long name", "<a><" + forty + "/></a>", tag + "1:44"},
        {"a long attribute", "<a k='" + forty + "'/>", tag + "1:41"},
        {"quoted markup is no tag", "<a k='>' v=\"'/>\"><b/></a>", ""},
        {"a long comment", "<a><!--" + forty + "--></a>", tag + "1:44"},
        {"markup inside a comment", "<a><!--<b><c><d>--></a>", ""},
        {"a long processing instruction", "<?xml version='1.0'?><a><?pi " + forty + "?></a>",
         tag + "1:65"},
        {"bytes that are no UTF-8", "<a>\nab\xC3\x28</a>", "Недопустимая последовательность байтов UTF-8 at 2:3"},
        {"a sequence cut short", "<a/>\xE2\x82", "Недопустимая последовательность байтов UTF-8 at 1:5"},
        {"another encoding declared",
         "<?xml version='1.0' encoding='koi8-r'?><a>\xEB\xD5\xC8\xCE\xD1</a>", ""},
        {"UTF-16 nested too deep", utf16le("<a><b><c><d/></c></b></a>"), deep + "1:14"},
        {"UTF-16 within the limits", utf16le("<a><b>0123456789</b></a>"), ""},
    };
    for (const auto& c : cases) {
        // Both ways must give the same message and place, so a result that depends on how the
        // input is cut fails here.
        for (const bool bytewise : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bytewise ? ", byte by byte" : ", whole"));
            EXPECT_EQ(outcome(c.bytes, bytewise), c.expected);
        }
    }
}

}  // namespace
}  // namespace qz::xml_tools
