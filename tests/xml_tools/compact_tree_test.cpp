/*
 * Builds a CompactTree, plays it as events into Xalan's source tree builder and writes the
 * resulting nodes back as short text for comparison. What is checked is thus the tree a stylesheet
 * processor would see, not the inner storage. Names are checked separately, when the tree is
 * built.
 */
#include "xml_tools/compact_tree.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <xalanc/DOMSupport/DOMServices.hpp>
#include <xalanc/XalanDOM/XalanElement.hpp>
#include <xalanc/XalanDOM/XalanNamedNodeMap.hpp>
#include <xalanc/XalanSourceTree/FormatterToSourceTree.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeDOMSupport.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeDocument.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeParserLiaison.hpp>

#include "tools/text.h"
#include "xml_tools/xml_text.h"

namespace qz::xml_tools {
namespace {

// The processor's tree written back as compact text: <name a="v">…</name>.
std::wstring textOf(const xalanc::XalanNode& node) {
    // Quotes mark where a text node begins and ends, so an empty or split text would show in the
    // result.
    if (node.getNodeType() == xalanc::XalanNode::TEXT_NODE)
        return L"'" + fromXMLText(node.getNodeValue().c_str()) + L"'";
    std::wstring text = L"<" + fromXMLText(node.getNodeName().c_str());
    // Nodes that carry no attributes may return null here.
    if (const xalanc::XalanNamedNodeMap* attributes = node.getAttributes())
        for (xalanc::XalanSize_t i = 0; i < attributes->getLength(); ++i)
            text += L" " + fromXMLText(attributes->item(i)->getNodeName().c_str()) + L"=" +
                    fromXMLText(attributes->item(i)->getNodeValue().c_str());
    text += L">";
    for (const xalanc::XalanNode* child = node.getFirstChild(); child; child = child->getNextSibling())
        text += textOf(*child);
    return text + L"</>";
}

std::wstring playedText(const CompactTree& tree) {
    xalanc::XalanSourceTreeDOMSupport support;
    xalanc::XalanSourceTreeParserLiaison liaison(support);
    // The liaison owns the document, so the text has to be taken from it before this function
    // returns.
    xalanc::XalanSourceTreeDocument* document = liaison.createXalanSourceTreeDocument();
    xalanc::FormatterToSourceTree builder(liaison.getMemoryManager(), document);
    tree.play(builder);
    return textOf(*document->getDocumentElement());
}

TEST(CompactTreeTest, PlaysElementsAttributesAndTextInDocumentOrder) {
    CompactTree tree(L"Serialized");
    const auto table = tree.appendElement(tree.root(), L"ReferencedValues");
    tree.setAttribute(table, L"class", L"class qz::pvn::Order");
    // The handles stay in use after later additions: record still names the same element once
    // NamedValues has been put in front.
    const auto record = tree.appendElement(table, L"Order");
    tree.setAttribute(record, L"uid", L"7");
    // The text holds markup characters and a character beyond 16 bits. Both must arrive unescaped
    // and whole, since events carry plain text.
    tree.appendText(tree.appendElement(record, L"label"), L"З-1 <а> & \"б\" 𝄞");
    tree.appendElement(record, L"empty");
    // Put first after a table exists, as the writer's named values are.
    const auto named = tree.prependElement(tree.root(), L"NamedValues");
    tree.setAttribute(record, L"class", L"x");
    tree.setAttribute(record, L"uid", L"8");  // replaced in its place
    // An empty text must leave no node behind: the result shows <NamedValues></> without a pair of
    // quotes.
    tree.appendText(named, L"");
    EXPECT_EQ(playedText(tree),
              L"<Serialized><NamedValues></><ReferencedValues class=class qz::pvn::Order>"
              L"<Order uid=8 class=x><label>'З-1 <а> & \"б\" 𝄞'</><empty></></></></>");
}

TEST(CompactTreeTest, AnInvalidNameIsRefused) {
    CompactTree tree(L"Serialized");
    // The four names are empty, start with a digit, hold a space and hold a markup character. The
    // same rule is then applied to an attribute name and to the root's name.
    for (const wchar_t* name : {L"", L"1st", L"a b", L"a<b"})
        EXPECT_THROW(tree.appendElement(tree.root(), name), std::invalid_argument) << tools::toNarrow(name);
    EXPECT_THROW(tree.setAttribute(tree.root(), L"x y", L"v"), std::invalid_argument);
    EXPECT_THROW(CompactTree(L"1"), std::invalid_argument);
}

}  // namespace
}  // namespace qz::xml_tools
