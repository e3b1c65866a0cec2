// Counting a long report's pages: the blocks of each shipped report's page
// sit in a container that pages them itself, quickly, and it breaks the
// pages exactly where the toolkit's own container would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/html/winpars.h>

#include "app/reports/page_blocks_cell.h"
#include "rendered_page.h"
#include "report_fixtures.h"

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

}  // namespace
}  // namespace qz::Tavrin::testing
