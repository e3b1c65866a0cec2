/*
 * Runs reports on orders held in memory and checks what comes out: the result text, the error
 * page, the footer and the XML input document. Some tests use a list file and stylesheet of their
 * own in a temporary folder, some a report built by hand whose stylesheet is never written to
 * disk, and the last one the shipped list. Keys tie several tests together: peekId gives 0 until a
 * pattern has been written to an input, so a key is read only after a run or a built document.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/core/reports/report.h"
#include "app/core/reports/report_fixtures.h"
#include "app/core/reports/report_list.h"
#include "xml_tools/dom_writer.h"

namespace qz::Tavrin::testing {
namespace {

using qz::testing::TempFolder;

bool holds(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

// The HTML writer puts characters outside ASCII in attributes as "&#1050;"; the
// HTML parser reads them back.
std::wstring decimalReferencesDecoded(const std::wstring& html) {
    // Copies the text character by character, replacing each decimal reference with the one
    // character it stands for. Digits must follow "&#": std::stoi throws on a hexadecimal
    // reference.
    std::wstring decoded;
    for (std::size_t i = 0; i < html.size(); ++i) {
        const std::size_t end = html.find(L';', i);
        // The limit of 9 leaves room for seven digits between "&#" and the semicolon, so a
        // semicolon far along the text is not taken for the end of a reference. For "&#1050;" end
        // - i is 6.
        if (html.compare(i, 2, L"&#") == 0 && end != std::wstring::npos && end - i <= 9) {
            decoded += static_cast<wchar_t>(std::stoi(html.substr(i + 2, end - i - 2)));
            // Leaves i on the semicolon, which the loop's own increment then steps over.
            i = end;
        } else {
            decoded += html[i];
        }
    }
    return decoded;
}

// Gives plain text of three fields parted by bars: the order's label, the name of the linear unit
// and the number of part elements. There is no white space between the tags, so the output can be
// compared exactly.
const std::string labelStylesheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"text\"/>"
    "<xsl:template match=\"/\">"
    "<xsl:value-of select=\"/Serialized/NamedValues/order-label\"/>|"
    "<xsl:value-of select=\"/Serialized/NamedValues/linear-unit-name\"/>|"
    "<xsl:value-of select=\"count(/Serialized/NamedValues/order-parts/element)\"/>"
    "</xsl:template></xsl:stylesheet>";

TEST(OwnReportTest, ATestStylesheetGivesItsExactOutput) {
    const CabinetOrder cabinet;
    const OwnReport own("order-parts", &labelStylesheet);
    // The last field counts the four kinds of part added to the cabinet, not the eight pieces that
    // their quantities add up to.
    EXPECT_EQ(own.report().run(cabinet.source()), L"З-2026/117|мм.|4");
}

TEST(OwnReportTest, FailuresGiveTheEscapedErrorPageAndReserveNoKeys) {
    const std::string broken = "<xsl:stylesheet version=\"1.0\" "
                               "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                               "<xsl:template match=\"/\"><xsl:valu-of select=\"1\"/>"
                               "</xsl:template></xsl:stylesheet>";
    struct Case {
        const char* name;
        std::string inputTag;
        const std::string* stylesheet;  // null: no file
        std::wstring message;           // as the page shows it
        // Whether the pattern has a key after the failed run. The unknown instruction is the one
        // case where it does: the input was already written when the run failed.
        bool keysReserved;
    };
    const Case cases[] = {
        {"missing stylesheet", "order-parts", nullptr, L"Невозможно загрузить стиль, [", false},
        {"mistyped input tag", "order-Tasks", &labelStylesheet,
         L"Неизвестное значение тега &lt;input&gt;, [report_input.cpp", false},
        {"unknown instruction", "order-tasks", &broken, L"xsl:valu-of", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new order for each case: a key given in one case would otherwise still be there in the
        // next and spoil the check for zero.
        const CabinetOrder order;
        const OwnReport own(c.inputTag, c.stylesheet);
        const std::wstring page = own.report().run(order.source());
        EXPECT_TRUE(holds(page, L"<H3>Ошибка при выполнении отчета</H3>")) << tools::toNarrow(page);
        EXPECT_TRUE(holds(page, L"charset=UTF-8"));
        EXPECT_TRUE(holds(page, c.message)) << tools::toNarrow(page);
        // The list file holds the label as XML text, so it is loaded as "Проверка <1>" and the
        // page has to escape it again.
        EXPECT_TRUE(holds(page, L"Наименование: Проверка &lt;1&gt;<BR />"));
        EXPECT_TRUE(holds(page, L"Источник данных: " + tools::toWide(c.inputTag) + L"<BR />"));
        EXPECT_TRUE(holds(page, L"Стиль: " + TempFolder::wide(own.folder.path()) + L"/report.xsl"));
        // The message for a mistyped tag itself contains "<input>", which must not reach the page
        // as markup.
        EXPECT_FALSE(holds(page, L"<input>"));
        EXPECT_EQ(order.beechTask()->patterns[0].pattern->peekId() != 0, c.keysReserved);
    }
}

TEST(ReportPagesTest, TheErrorPageShowsEveryTextAsWritten) {
    ReportList list;
    // Each parameter and the message carry characters to escape, so a text put on the page
    // unescaped shows up in the comparison. The list is never loaded, and the stylesheet's path
    // appears with no folder before it.
    Report report = reportOf(list, L"A & <B>", L"order-<x>", L"<dir>/s.xsl");
    const std::wstring page = report.errorPage(L"Ошибка в \"<xsl:value-of>\" & 'b'");
    EXPECT_EQ(page,
              L"<HTML><META http-equiv='Content-Type' content='text/html; charset=UTF-8' />"
              L"<BODY><H3>Ошибка при выполнении отчета</H3>Сообщение: <PRE>Ошибка в "
              L"&quot;&lt;xsl:value-of&gt;&quot; &amp; &#39;b&#39;</PRE><H3>Параметры "
              L"отчета</H3>Наименование: A &amp; &lt;B&gt;<BR />Источник данных: "
              L"order-&lt;x&gt;<BR />Стиль: &lt;dir&gt;/s.xsl</BODY></HTML>");
}

TEST(ReportPagesTest, TheFooterNamesTheReportAndThePage) {
    ReportList list;
    const Report report = reportOf(list, L"Карты раскроя", L"order-tasks", L"cutmaps.xsl");
    // The page number and page count marks must come out unchanged, since the footer is made
    // without knowing either number.
    EXPECT_EQ(report.footerHtml(),
              L"<HTML><META http-equiv='Content-Type' content='text/html; charset=UTF-8' />"
              L"<BODY><I><FONT SIZE='-1'><TABLE><TR><TD ALIGN='RIGHT'>Карты раскроя, "
              L"страница @PAGENUM@ из @PAGESCNT@</TD></TR></TABLE></FONT></I></BODY></HTML>");
}

TEST(ReportInputTest, TheUnitsComeFirstThenTheDataOfTheInputTag) {
    CabinetOrder cabinet;
    ReportList list;
    // Must match as one unbroken run of elements straight after the opening NamedValues tag. The
    // order's lengths are in metres, so a linear scale of 1000 with precision 0 turns 0.72 into
    // 720.
    const std::wstring units =
        L"<linear-unit-name>мм.</linear-unit-name><linear-unit-scale>1000</linear-unit-scale>"
        L"<linear-unit-precision>0</linear-unit-precision><length-unit-name>м/п</length-unit-name>"
        L"<length-unit-scale>1</length-unit-scale><length-unit-precision>3</length-unit-precision>"
        L"<area-unit-name>кв.м.</area-unit-name><area-unit-scale>1</area-unit-scale>"
        L"<area-unit-precision>2</area-unit-precision>";
    struct Case {
        const wchar_t* inputTag;
        std::vector<std::wstring> after;  // what follows the units, in order
    };
    const Case cases[] = {
        {L"order-full", {L"<order-full class=\"class qz::pvn::Order\" uid=\""}},
        {L"order-tasks",
         {L"<order-label>З-2026/117</order-label><order-customer>Иванова А. П.</order-customer>",
          L"<order-tasks><element><first class=\"class qz::pvn::Material\"",
          L"<ReferencedValues class=\"class qz::pvn::OrderTask\">",
          L"<ReferencedValues class=\"class qz::cutting::Pattern\">"}},
        {L"order-parts",
         {L"<order-label>З-2026/117</order-label>", L"<order-parts><element>",
          L"<ReferencedValues class=\"class qz::cutting::PartScheme\">"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(tools::toNarrow(c.inputTag));
        const Report report = reportOf(list, L"x", c.inputTag, L"x.xsl");
        std::wstring text = tools::toWide(xml_tools::documentText(*report.buildInputDocument(cabinet.source())));
        // Compared without the layout of the lines.
        std::wstring flat;
        // Set at a line break and kept through the spaces after it, so both are dropped; the first
        // other character clears it and is copied. Spaces within a line stay: a break and two
        // spaces before "<element> x" leave "<element> x".
        bool inIndent = false;
        for (const wchar_t ch : text) {
            if (ch == L'\r' || ch == L'\n') inIndent = true;
            else if (!(inIndent && ch == L' ')) inIndent = false, flat += ch;
        }
        std::size_t at = flat.find(L"<NamedValues>" + units);
        ASSERT_NE(at, std::wstring::npos) << tools::toNarrow(flat.substr(0, 800));
        for (const auto& part : c.after) {
            // Each search starts where the last one matched, so the parts must appear in the
            // listed order, with anything allowed between them.
            const std::size_t next = flat.find(part, at);
            ASSERT_NE(next, std::wstring::npos) << tools::toNarrow(part);
            at = next;
        }
    }
    // Every object written is in the registry of live objects under its key.
    const auto& pattern = cabinet.beechTask()->patterns[0].pattern;
    // The cabinet is shared by all the cases above, and the one for order-tasks has written its
    // patterns. Comparing addresses shows that the registry holds this same pattern and not a copy
    // of it.
    ASSERT_GT(pattern->peekId(), 0);
    EXPECT_EQ(cabinet.liveObjects->find(L"class qz::cutting::Pattern", pattern->peekId()).get(),
              pattern.get());
}

TEST(ReportInputTest, AnOrderWithoutPartsWritesAnEmptyPartsList) {
    // Needed here because no CabinetOrder is built, whose constructor otherwise sets up the model.
    pvn::testing::setUpModel();
    ReportList list;
    const Report report = reportOf(list, L"x", L"order-parts", L"x.xsl");
    const ReportSource source{pvn::testing::order(),
                              std::make_shared<persistence::WeakControlledValueRegistry>()};
    const std::string text = xml_tools::documentText(*report.buildInputDocument(source));
    // Empty values are written as empty elements and not left out, so a stylesheet finds the same
    // names for any order.
    EXPECT_NE(text.find("<order-label/>"), std::string::npos);
    EXPECT_NE(text.find("<order-customer/>"), std::string::npos);
    EXPECT_NE(text.find("<order-parts/>"), std::string::npos);
}

TEST(ReportInputTest, ASecondRunWritesTheSameKeys) {
    CabinetOrder cabinet;
    ReportList list;
    const Report report = reportOf(list, L"x", L"order-tasks", L"x.xsl");
    // The document itself is dropped: this call is made for the keys it gives to the objects it
    // writes.
    report.buildInputDocument(cabinet.source());
    const auto& pattern = cabinet.wengeTask()->patterns[0].pattern;
    const std::int32_t key = pattern->peekId();
    ASSERT_GT(key, 0);
    const std::string second = xml_tools::documentText(*report.buildInputDocument(cabinet.source()));
    EXPECT_EQ(pattern->peekId(), key);
    // The key is checked in the text as well as on the object, since a writer could leave the
    // object's key alone and still write another number.
    EXPECT_NE(second.find("<Pattern uid=\"" + std::to_string(key) + "\">"), std::string::npos);
}

// Each shipped report, run on the cabinet order, checked on its key elements.
TEST(ShippedReportsTest, EachRunsOnAnOrderInMemory) {
    CabinetOrder cabinet;
    ReportList list;
    list.load(shippedReportFolder(), L"reports.xml");
    // The figures below follow from the cabinet's parts: 2 + 3 + 1 + 2 gives 8 pieces, and 2.88 is
    // the length of the 0.4 mm edging, 0.72 m on two edges of two side panels.
    struct Expected {
        const wchar_t* label;
        std::vector<std::wstring> parts;
    };
    // Filled in once the keys are known: the cut maps name their patterns.
    std::vector<Expected> expected = {
        {L"Сводка заказа",
         {L"Заказ З-2026/117", L"Иванова А. П.", L"ожидает", L"Деталей: <B>8</B>",
          L"ЛДСП Бук 16 мм", L"ЛДСП Венге 16 мм", L"Кромка ПВХ 2 мм", L"Кромка ПВХ 0,4 мм",
          L"2.88"}},
        {L"Детали заказа",
         {L"Детали заказа З-2026/117", L"<TD>Б-1</TD>", L"<TD>Бок</TD>",
          L"<TD ALIGN=\"RIGHT\">720</TD>", L"<TD ALIGN=\"RIGHT\">560</TD>", L"<TD>Фасад</TD>",
          // The size columns are named as the order's parts grid names them.
          L"<TH>Длина, мм.</TH><TH>Ширина, мм.</TH>", L"Всего деталей: <B>8</B>"}},
        {L"Карты раскроя", {L"Материал: ЛДСП Бук 16 мм", L"Материал: ЛДСП Венге 16 мм",
                            L"<TD>Полка</TD>", L"лист 2750 x 1830 мм."}},
        {L"Кромка деталей",
         {L"<EDGESVIEW CONTEXT=\"edges\" TOP=\"Кромка ПВХ 0,4 мм\" BOTTOM=\"Кромка ПВХ 0,4 мм\"",
          L"<EDGESVIEW CONTEXT=\"edges\" LEFT=\"Кромка ПВХ 2 мм\" TOP=\"Кромка ПВХ 0,4 мм\" "
          L"BOTTOM=\"Кромка ПВХ 0,4 мм\" RATIO=\"60\"></EDGESVIEW>",
          L"720 x 560 мм."}},
    };
    // Stops the test here if the counts differ, because the loop uses one index for both lists.
    ASSERT_EQ(list.reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(tools::toNarrow(expected[i].label));
        const Report& report = list.reports[i];
        EXPECT_EQ(report.label, expected[i].label);
        // Decoded before comparing, as the edging names stand in attributes, where the writer puts
        // Cyrillic letters as numbers.
        const std::wstring html = decimalReferencesDecoded(report.run(cabinet.source()));
        // A failed run returns the error page instead of throwing, so the failure has to be looked
        // for in the text.
        EXPECT_FALSE(holds(html, L"Ошибка при выполнении отчета")) << tools::toNarrow(html);
        for (const auto& part : expected[i].parts)
            EXPECT_TRUE(holds(html, part)) << tools::toNarrow(part) << "\n" << tools::toNarrow(html);
        // These keys are known only after the run has written the patterns, so they are checked
        // here and not in the table.
        if (report.inputTag == L"order-tasks") {
            for (const auto& task : {cabinet.beechTask(), cabinet.wengeTask()}) {
                const std::int32_t key = task->patterns[0].pattern->peekId();
                ASSERT_GT(key, 0);
                // The quote after the key ends the number, so key 1 cannot match a pattern
                // numbered 12.
                EXPECT_TRUE(holds(html, L"<PATTERNVIEW PATTERNID=\"" + std::to_wstring(key) +
                                            L"\" RATIO=\"67\"")) << tools::toNarrow(html);
            }
        }
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
