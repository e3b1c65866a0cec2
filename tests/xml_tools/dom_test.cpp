#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xercesc/dom/DOMText.hpp>

#include "xml_tools/dom_document.h"
#include "xml_tools/dom_parser.h"
#include "xml_tools/dom_writer.h"
#include "xml_tools/temp_folder.h"
#include "xml_tools/xml_text.h"

namespace qz::xml_tools {
namespace {

TEST(DomWriterTest, EscapesWhatAParserWouldChangeAndDropsWhatXmlCannotHold) {
    struct Case {
        std::wstring text;
        std::string asText;
        std::string asAttribute;
    };
    const Case cases[] = {
        {L"a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d"},
        {L"\"quoted\" 'apostrophe'", "&quot;quoted&quot; 'apostrophe'",
         "&quot;quoted&quot; 'apostrophe'"},
        {L"\r\n\t", "&#13;\n&#9;", "&#13;&#10;&#9;"},
        {L"Ж\x1F600", "\xD0\x96\xF0\x9F\x98\x80", "\xD0\x96\xF0\x9F\x98\x80"},
        {L"a\x01\x08\x0B\x1F\x7F\xFFFE\xFFFF\xD800z", "a\x7Fz", "a\x7Fz"},
        {L"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeText(c.text), c.asText);
        EXPECT_EQ(escapeAttribute(c.text), c.asAttribute);
    }
}

TEST(DomWriterTest, TextsAndAttributesReadBackAsWritten) {
    const std::wstring texts[] = {
        L"  blanks kept  ", L"line\nbreaks\r\nand\rreturns", L"\ttabs\t", L"<![CDATA[ ]]>",
        L"&amp; stays text", L"Плита \"ЛДСП\" 16 мм", L"\x1F600",
    };
    for (const auto& text : texts) {
        DocumentPtr document = newDocument(L"Root");
        xercesc::DOMElement* root = document->getDocumentElement();
        xercesc::DOMElement* child = createElement(*document, L"value");
        setAttribute(*child, L"attribute", text);
        child->appendChild(document->createTextNode(toXMLText(text).c_str()));
        root->appendChild(child);

        const DocumentPtr back = parseBytes(documentText(*document), L"memory");
        const xercesc::DOMElement* backChild = back->getDocumentElement()->getFirstElementChild();
        ASSERT_TRUE(backChild);
        EXPECT_EQ(joinedText(*backChild), text);
        EXPECT_EQ(attribute(*backChild, L"attribute"), text);
    }
}

TEST(DomParserTest, RefusesDocumentTypesAndReportsWhere) {
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY e \"expanded\">]><r>&e;</r>",
        "<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>",
        "<r>\n<a></r>",
    };
    for (const auto& text : documents) {
        SCOPED_TRACE(text);
        try {
            parseBytes(text, L"memory");
            ADD_FAILURE() << "parsed";
        } catch (const parse_error& error) {
            EXPECT_GE(error.line(), 1u);
            EXPECT_FALSE(error.message().empty());
        }
    }
    testing::TempFolder folder;
    EXPECT_THROW(parseFile(testing::TempFolder::wide(folder.file("absent.xml"))), parse_error);
    EXPECT_THROW(parseFile(testing::TempFolder::wide(folder.path())), parse_error);  // a folder
}

}  // namespace
}  // namespace qz::xml_tools
