// Counting a long report's pages: the blocks of each shipped report's page
// sit in a container that pages them itself, quickly, and it breaks the
// pages exactly where the toolkit's own container would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/html/winpars.h>

#include "app/core/reports/report_fixtures.h"
#include "app/ui/reports/page_blocks_cell.h"
#include "app/ui/reports/pattern_cell.h"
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

// The tops of every cut map's heading ("Карта N") and of its picture, in
// the order they stand, on a page laid out as the printout lays it out.
struct MapTops {
    std::vector<int> headings;
    std::vector<int> pictures;
};

void collectMapTops(const wxHtmlCell& cell, MapTops& tops) {
    if (dynamic_cast<const PatternViewHtmlCell*>(&cell)) tops.pictures.push_back(cell.GetAbsPos().y);
    if (cell.IsTerminalCell() && withoutSpaces(cell.ConvertToText(nullptr).ToStdWstring()) == L"Карта")
        tops.headings.push_back(cell.GetAbsPos().y);
    for (const wxHtmlCell* child = cell.GetFirstChild(); child; child = child->GetNext())
        collectMapTops(*child, tops);
}

// A page that ended with a map's heading printed its picture on the next.
TEST(ReportPagingTest, AMapsHeadingStandsOnThePageOfItsPicture) {
    const LongCabinetOrder cabinet(60);
    ReportList list;
    list.load(shippedReportFolder(), L"reports.xml");
    const Report report = reportOf(list, L"Карты раскроя", L"order-tasks", L"cutmaps.xsl");
    const std::wstring html = report.run(cabinet.source());

    // Laid out as the printout's renderer lays it: its fonts, 700 wide, and
    // broken into pages 900 high at the same places.
    installReportTags();
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    wxHtmlWinParser parser;
    parser.SetDC(&dc);
    parser.SetStandardFonts(12);
    const std::unique_ptr<wxObject> parsed(parser.Parse(html));
    auto* top = dynamic_cast<wxHtmlContainerCell*>(parsed.get());
    ASSERT_NE(top, nullptr);
    top->Layout(700);
    const std::vector<int> breaks = pageBreaks(html);
    ASSERT_GT(breaks.size(), 3u);
    for (std::size_t page = 1; page + 1 < breaks.size(); ++page) {
        int at = breaks[page - 1] + 900;
        while (top->AdjustPagebreak(&at, 900)) {
        }
        ASSERT_EQ(at, breaks[page]) << "the layout is not the printout's";
    }

    MapTops tops;
    collectMapTops(*top, tops);
    ASSERT_EQ(tops.headings.size(), 60u + 2u);
    ASSERT_EQ(tops.pictures.size(), tops.headings.size());
    for (std::size_t map = 0; map < tops.headings.size(); ++map)
        for (const int pageBreak : breaks)
            EXPECT_FALSE(tops.headings[map] < pageBreak && pageBreak <= tops.pictures[map])
                << "map " << map + 1 << ": heading at " << tops.headings[map] << ", picture at "
                << tops.pictures[map] << ", page break at " << pageBreak;
}

}  // namespace
}  // namespace qz::Tavrin::testing
