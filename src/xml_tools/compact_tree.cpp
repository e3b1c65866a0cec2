/*
 * Keeps an XML tree in a few growing arrays and replays it as SAX events. Nodes, attributes, names
 * and text refer to one another by index or offset, so element handles stay valid when an array
 * grows, while references and pointers into it may not. Elements are built through the append,
 * prepend and set methods in any order under existing parents; play then walks the links from the
 * root and shows each element's attributes through a small list view.
 */
#include "xml_tools/compact_tree.h"

#include <stdexcept>

#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/util/XMLChar.hpp>

#include "tools/errors.h"
#include "tools/text.h"
#include "xml_tools/xml_tools.h"

namespace qz::xml_tools {

// The attributes of one element as the listener reads them.
class CompactTree::AttributesOf final : public xercesc::AttributeList {
public:
    // The chain is walked once here, so access by position needs no further walk; the positions
    // follow the order of the chain.
    AttributesOf(const CompactTree& tree, std::uint32_t first) : tree_(tree) {
        for (std::uint32_t a = first; a != none; a = tree.attributes_[a].next) indexes_.push_back(a);
    }

    XMLSize_t getLength() const override { return indexes_.size(); }
    const XMLCh* getName(const XMLSize_t index) const override {
        return index < indexes_.size() ? tree_.names_[at(index).name].c_str() : nullptr;
    }
    const XMLCh* getType(const XMLSize_t index) const override {
        return index < indexes_.size() ? cdata : nullptr;
    }
    // The pointer leads straight into the shared text and carries no length, so it relies on the
    // zero that store puts after each value.
    const XMLCh* getValue(const XMLSize_t index) const override {
        return index < indexes_.size() ? tree_.characters_.data() + at(index).value : nullptr;
    }
    const XMLCh* getType(const XMLCh* const name) const override {
        return find(name) == indexes_.size() ? nullptr : cdata;
    }
    // An unknown name gives a position equal to the length, which the lookup by position turns
    // into null.
    const XMLCh* getValue(const XMLCh* const name) const override { return getValue(find(name)); }
    const XMLCh* getValue(const char* const name) const override {
        return getValue(find(tools::toUtf16(tools::toWide(name)).c_str()));
    }

private:
    static constexpr const XMLCh* cdata = u"CDATA";

    const Attribute& at(XMLSize_t index) const { return tree_.attributes_[indexes_[index]]; }
    XMLSize_t find(const XMLCh* name) const {
        XMLSize_t index = 0;
        while (index < indexes_.size() && tree_.names_[at(index).name] != name) ++index;
        return index;
    }

    const CompactTree& tree_;
    std::vector<std::uint32_t> indexes_;
};

CompactTree::CompactTree(const std::wstring& rootName) {
    XMLTools::initialize();
    // The root is the first node and so gets index 0, where play starts.
    newNode(nameIndex(rootName));
}

// Each distinct name is checked and stored once. A bad name throws before anything is added, and
// callers ask for the index before making a node, so no half-made element remains.
std::uint32_t CompactTree::nameIndex(const std::wstring& name) {
    const auto known = nameIndexes_.find(name);
    if (known != nameIndexes_.end()) return known->second;
    std::u16string text = tools::toUtf16(name);
    if (!xercesc::XMLChar1_0::isValidName(text.c_str(), text.size()))
        QZ_THROW(std::invalid_argument, L"Недопустимое имя XML [%1%]", name);
    const auto index = static_cast<std::uint32_t>(names_.size());
    names_.push_back(std::move(text));
    nameIndexes_.emplace(name, index);
    return index;
}

std::uint32_t CompactTree::newNode(std::uint32_t name) {
    // Keeps every node index below textNode.
    if (nodes_.size() >= textNode) QZ_THROW(std::length_error, L"Слишком много узлов XML");
    nodes_.push_back(Node{name});
    return static_cast<std::uint32_t>(nodes_.size() - 1);
}

// Returns an offset, since the buffer may move as it grows. With 10 units already stored, "ab"
// starts at 10 with length 2, and its closing zero makes the next text start at 13; the length
// leaves that zero out.
std::uint32_t CompactTree::store(const std::wstring& text, std::uint32_t& length) {
    const std::u16string units = tools::toUtf16(text);
    if (characters_.size() + units.size() + 1 >= none)
        QZ_THROW(std::length_error, L"Слишком много текста XML");
    const auto start = static_cast<std::uint32_t>(characters_.size());
    characters_ += units;
    characters_ += u'\0';
    length = static_cast<std::uint32_t>(units.size());
    return start;
}

// Keeping the last child makes appending independent of the number of children. The first child
// sets both ends; a second becomes the next of the first and the new last child.
void CompactTree::linkLast(Element parent, std::uint32_t child) {
    Node& node = nodes_[parent];
    if (node.lastChild == none) node.firstChild = child;
    else nodes_[node.lastChild].next = child;
    node.lastChild = child;
}

ElementSink::Element CompactTree::appendElement(Element parent, const std::wstring& name) {
    const std::uint32_t child = newNode(nameIndex(name));
    linkLast(parent, child);
    return child;
}

ElementSink::Element CompactTree::prependElement(Element parent, const std::wstring& name) {
    const std::uint32_t child = newNode(nameIndex(name));
    // Taken only after newNode, which may move the array and would leave an earlier reference
    // dangling.
    Node& node = nodes_[parent];
    nodes_[child].next = node.firstChild;
    node.firstChild = child;
    // A child put into an empty parent is also its last; otherwise linkLast would take the parent
    // for empty and overwrite firstChild.
    if (node.lastChild == none) node.lastChild = child;
    return child;
}

void CompactTree::setAttribute(Element element, const std::wstring& name, const std::wstring& value) {
    const std::uint32_t nameAt = nameIndex(name);
    std::uint32_t length = 0;
    const std::uint32_t valueAt = store(value, length);
    // Attributes keep the order they were first set in, as the DOM's do.
    std::uint32_t* link = &nodes_[element].firstAttribute;
    // link points at the field holding the next index, first in the node and then in each
    // attribute passed, so at the end it is the very place where a new index belongs.
    while (*link != none) {
        Attribute& attribute = attributes_[*link];
        if (attribute.name == nameAt) {
            // Only the value is replaced and the attribute keeps its place; the former text stays
            // in the buffer, unreferenced.
            attribute.value = valueAt;
            attribute.length = length;
            return;
        }
        link = &attribute.next;
    }
    *link = static_cast<std::uint32_t>(attributes_.size());
    // The index was stored through link before this call, because growing the array may move the
    // attribute that link points into.
    attributes_.push_back(Attribute{nameAt, none, valueAt, length});
}

void CompactTree::appendText(Element element, const std::wstring& text) {
    // textNode in the name field marks the node as text. Each call adds a node of its own, even
    // for empty text or right after another text.
    const std::uint32_t child = newNode(textNode);
    std::uint32_t length = 0;
    const std::uint32_t start = store(text, length);
    nodes_[child].text = start;
    nodes_[child].length = length;
    linkLast(element, child);
}

void CompactTree::play(xalanc::FormatterListener& listener) const {
    listener.startDocument();
    playElement(0, listener);
    listener.endDocument();
}

// Recurses once per level of nesting. The node, name and attribute pointers lead into the tree's
// own arrays, so the listener must not add to the tree while it plays.
void CompactTree::playElement(std::uint32_t index, xalanc::FormatterListener& listener) const {
    const Node& node = nodes_[index];
    const XMLCh* name = names_[node.name].c_str();
    AttributesOf attributes(*this, node.firstAttribute);
    listener.startElement(name, attributes);
    for (std::uint32_t child = node.firstChild; child != none; child = nodes_[child].next) {
        const Node& childNode = nodes_[child];
        // Tested before descending, because textNode is a marker and not an index into names_.
        if (childNode.name == textNode)
            listener.characters(characters_.data() + childNode.text, childNode.length);
        else
            playElement(child, listener);
    }
    listener.endElement(name);
}

}  // namespace qz::xml_tools
