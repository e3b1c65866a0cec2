/*
 * Checks the DOM helpers from both sides: what the writer escapes, whether written text survives
 * parsing, and how the parser refuses a document. A refusal arrives as a parse_error carrying a
 * line and a Russian text that names the source. Input comes from memory under a given name, or
 * from files in a temporary folder.
 */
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
    // A parser turns CR LF into LF, so a carriage return is written as &#13; everywhere. In an
    // attribute it would also turn line feeds and tabs into blanks, hence &#10; there while text
    // keeps the plain line feed. Control characters, FFFE, FFFF and a lone surrogate are dropped,
    // but 7F is allowed in XML 1.0 and stays.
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
    // Each text has something a careless round trip would change: outer blanks, line ends, a CDATA
    // look-alike, or an entity that must come back as the characters typed and not as a bare
    // ampersand.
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
        // Stops the test before the pointer is used below.
        ASSERT_TRUE(backChild);
        EXPECT_EQ(joinedText(*backChild), text);
        EXPECT_EQ(attribute(*backChild, L"attribute"), text);
    }
}

TEST(DomParserTest, RefusesDocumentTypesAndReportsWhere) {
    // The first two are well formed and must fail for their document type alone; the third fails
    // for a mismatched tag.
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY e \"expanded\">]><r>&e;</r>",
        "<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>",
        "<r>\n<a></r>",
    };
    for (const auto& text : documents) {
        SCOPED_TRACE(text);
        try {
            parseBytes(text, L"memory");
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the other documents are still tried.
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

// The parser's reasons reach the user in Russian, with the place where it
// stopped; a document of nothing but blanks has no place.
TEST(DomParserTest, TellsWhyADocumentIsRefusedInRussian) {
    // Lines and columns count from 1, and the column is where the parser stopped, not where the
    // mistake began. In <r a='1' a='2'/> the second a is at column 10, but 12 is reported, after
    // its equals sign. A byte order mark followed by blanks still counts as an empty document.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", "Ошибка разбора XML в файле [memory]: документ пуст"},
        {"\xEF\xBB\xBF \r\n", "Ошибка разбора XML в файле [memory]: документ пуст"},
        {"just text", "Ошибка разбора XML в файле [memory]: неверное строение документа, строка 1, колонка 1"},
        {"<r>\n<a></b></r>",
         "Ошибка разбора XML в файле [memory]: закрывающий тег не соответствует открывающему, строка 2, колонка 6"},
        {"<r>\n<a>",
         "Ошибка разбора XML в файле [memory]: документ кончился внутри элемента, строка 2, колонка 4"},
        {"<r a='1' a='2'/>",
         "Ошибка разбора XML в файле [memory]: атрибут повторяется в теге, строка 1, колонка 12"},
        {"<r>&unknown;</r>", "Ошибка разбора XML в файле [memory]: неизвестная сущность, строка 1, колонка 13"},
        {"<r/><s/>",
         "Ошибка разбора XML в файле [memory]: ожидался комментарий или инструкция обработки, строка 1, "
         "колонка 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        try {
            parseBytes(c.bytes, L"memory");
            ADD_FAILURE() << "parsed";
        } catch (const parse_error& error) {
            EXPECT_EQ(tools::toNarrow(error.text()), c.text);
        }
    }
}

// A file is parsed as it is read: a limit crossed far into it is named
// where it stands, past the first pieces read, and the text names the file.
TEST(DomParserTest, AFileIsHeldToItsLimitsAsItIsRead) {
    testing::TempFolder folder;
    const std::string path = folder.file("deep.xml").string();
    std::string text = "<r>\n";
    for (int i = 0; i < 20000; ++i) text += "<a><b>0123456789</b></a>\n";
    text += "<a><b><c/></b></a></r>\n";
    testing::TempFolder::write(folder.file("deep.xml"), text);
    // The first number is the depth. The element c is the fourth level, and its tag ends at column
    // 10, after <a><b><c/>.
    const DocumentLimits limits{3, 10, 40};
    const std::string expected = "Файл [" + path +
                                 "] не прочитан: элементы вложены глубже 3 уровней, строка 20002, "
                                 "колонка 10";
    try {
        parseFile(tools::toWide(path), limits);
        ADD_FAILURE() << "parsed";
    } catch (const parse_error& error) {
        EXPECT_EQ(tools::toNarrow(error.text()), expected);
    }
    // Without limits the same file is a document.
    EXPECT_NE(parseFile(tools::toWide(path)), nullptr);
    // Cutting 30 characters removes the 23 of the last line and 7 of the one before, so the file
    // ends inside the closing tag of b. The element that was too deep is gone, which leaves broken
    // markup as the reason.
    testing::TempFolder::write(folder.file("deep.xml"), text.substr(0, text.size() - 30));
    try {
        parseFile(tools::toWide(path), limits);
        ADD_FAILURE() << "parsed";
    } catch (const parse_error& error) {
        EXPECT_EQ(error.kind(), parse_error::Kind::malformed);
        // rfind from position 0 can match only at the start, so this checks the beginning of the
        // text and leaves the reason and place open.
        EXPECT_EQ(tools::toNarrow(error.text()).rfind("Ошибка разбора XML в файле [" + path + "]: ", 0), 0u)
            << tools::toNarrow(error.text());
    }
}

}  // namespace
}  // namespace qz::xml_tools
