// Counting a long report's pages: the blocks of each shipped report's page
// sit in a container that pages them itself, quickly, and it breaks the
// pages exactly where the toolkit's own container would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/html/winpars.h>

#include "app/core/reports/report_fixtures.h"
#include "app/ui/reports/page_blocks_cell.h"
#include "app/ui/reports/rendered_page.h"

namespace qz::Tavrin::testing {
namespace {

// The PAGEBLOCKS tag known to the parsers made while this lives.
class ScopedPageBlocksTag {
public:
    ScopedPageBlocksTag() { wxHtmlWinParser::AddModule(&module_); }
    ~ScopedPageBlocksTag() { wxHtmlWinParser::RemoveModule(&module_); }

private:
    class Module : public wxHtmlTagsModule {
    public:
        void FillHandlersTable(wxHtmlWinParser* parser) override {
            parser->AddTagHandler(newPageBlocksHandler());
        }
    };
    Module module_;
};

std::wstring withoutPageBlocks(std::wstring html) {
    for (const std::wstring tag : {L"<PAGEBLOCKS>", L"</PAGEBLOCKS>"})
        for (auto at = html.find(tag); at != std::wstring::npos; at = html.find(tag, at))
            html.erase(at, tag.size());
    return html;
}

TEST(ReportPagingTest, PageBlocksBreakWhereTheToolkitWould) {
    const LongCabinetOrder cabinet(60);
    ReportList list;
    list.load(shippedReportFolder(), L"reports.xml");
    const ScopedPageBlocksTag tag;
    for (const Report& report : list.reports) {
        SCOPED_TRACE(tools::toNarrow(report.label));
        const std::wstring html = report.run(cabinet.source());
        const std::wstring plain = withoutPageBlocks(html);
        ASSERT_NE(plain, html) << "no PAGEBLOCKS tag";
        const RenderedPage blocks = renderedPage(html);
        EXPECT_EQ(blocks.pageBlocks, 1);
        EXPECT_EQ(blocks.text, renderedPage(plain).text);
        const std::vector<int> breaks = pageBreaks(plain);
        if (report.label != L"Сводка заказа") EXPECT_GT(breaks.size(), 2u);
        EXPECT_EQ(pageBreaks(html), breaks);
    }
}

// Long tables, which the container pages by the rows a break cuts: rows of
// one and of several lines, a cell spanning rows, a table in a cell, a
// picture-sized cell that may not be split, and text after the table.
TEST(ReportPagingTest, LongTablesBreakWhereTheToolkitWould) {
    const auto row = [](int number) {
        std::wstring cells = L"<TD>" + std::to_wstring(number) + L"</TD>";
        switch (number % 7) {
            case 1: cells += L"<TD>Деталь<BR>в две строки<BR>и в три</TD>"; break;
            case 3: cells += L"<TD ROWSPAN='2'>Общая ячейка двух строк</TD>"; break;
            case 4: cells += L"<TD>Продолжение</TD>"; break;
            case 5:
                cells += L"<TD><TABLE BORDER='1'><TR><TD>а</TD></TR><TR><TD>б</TD></TR>"
                         L"<TR><TD>в</TD></TR></TABLE></TD>";
                break;
            case 6: cells += L"<TD><TABLE HEIGHT='140'><TR><TD>высокая</TD></TR></TABLE></TD>"; break;
            default: cells += L"<TD>Деталь " + std::to_wstring(number) + L"</TD>";
        }
        return L"<TR>" + cells + L"</TR>";
    };
    std::wstring rows;
    for (int number = 0; number < 400; ++number) rows += row(number);
    const std::wstring body = L"<H2>Детали</H2><TABLE BORDER='1' CELLPADDING='3'>" + rows +
                              L"</TABLE><P>Итого</P><TABLE>" + rows + L"</TABLE>";
    const ScopedPageBlocksTag tag;
    const std::wstring plain = L"<HTML><BODY>" + body + L"</BODY></HTML>";
    const std::wstring blocks = L"<HTML><BODY><PAGEBLOCKS>" + body + L"</PAGEBLOCKS></BODY></HTML>";
    const std::vector<int> breaks = pageBreaks(plain);
    EXPECT_GT(breaks.size(), 20u);
    EXPECT_EQ(pageBreaks(blocks), breaks);
}

}  // namespace
}  // namespace qz::Tavrin::testing
