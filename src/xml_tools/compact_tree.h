#pragma once
// A small-footprint element tree, written through the element sink and
// played, in document order, into a listener of the XSLT processor (which
// builds its own source tree from it). It holds what a report's input needs:
// elements, attributes and text; every name once, every text and value in
// one buffer of UTF-16 code units, each node a few integers. A DOM holds the
// same document in several times the memory and time.
#include <string>
#include <unordered_map>
#include <vector>

#include <xalanc/PlatformSupport/FormatterListener.hpp>

#include "xml_tools/element_sink.h"

namespace qz::xml_tools {

class CompactTree final : public ElementSink {
public:
    // Sets the library up; the root element is named rootName.
    explicit CompactTree(const std::wstring& rootName);

    Element root() override { return 0; }
    Element appendElement(Element parent, const std::wstring& name) override;
    Element prependElement(Element parent, const std::wstring& name) override;
    void setAttribute(Element element, const std::wstring& name, const std::wstring& value) override;
    void appendText(Element element, const std::wstring& text) override;

    // The document as events: start, each element with its attributes and
    // text in document order, end.
    void play(xalanc::FormatterListener& listener) const;

private:
    static constexpr std::uint32_t none = ~std::uint32_t(0);
    static constexpr std::uint32_t textNode = none - 1;  // in place of a name

    struct Node {
        std::uint32_t name;  // index into names_, or textNode
        std::uint32_t firstChild = none;
        std::uint32_t lastChild = none;
        std::uint32_t next = none;
        std::uint32_t firstAttribute = none;  // elements: index into attributes_
        std::uint32_t text = 0;               // text nodes: start in characters_
        std::uint32_t length = 0;
    };
    struct Attribute {
        std::uint32_t name;
        std::uint32_t next = none;
        std::uint32_t value;  // start in characters_, zero-terminated there
        std::uint32_t length;
    };
    class AttributesOf;

    std::uint32_t nameIndex(const std::wstring& name);
    std::uint32_t newNode(std::uint32_t name);
    // Appends text to characters_ followed by a terminating zero; its start.
    std::uint32_t store(const std::wstring& text, std::uint32_t& length);
    void linkLast(Element parent, std::uint32_t child);
    void playElement(std::uint32_t index, xalanc::FormatterListener& listener) const;

    std::vector<std::u16string> names_;
    std::unordered_map<std::wstring, std::uint32_t> nameIndexes_;
    std::vector<Node> nodes_;
    std::vector<Attribute> attributes_;
    std::u16string characters_;
};

}  // namespace qz::xml_tools
