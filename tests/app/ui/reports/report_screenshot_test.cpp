// Pictures of the report page for reviewers (scripts/screenshots.sh): the
// cut maps and the part edges in the preview, the cut maps printed through
// the toolkit's print dialog to a PDF file with a picture of its first page,
// and the error page of a report that cannot run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <wx/combobox.h>

#include "app/ui/reports/pdf_printing.h"
#include "app/ui/reports/report_page_fixture.h"

namespace qz::Tavrin::testing {
namespace {

using wx::testing::saveScreenshot;
using wx::testing::screenshotsRequested;

// The rows of the first cut map in a picture (where its remnants' grey
// lies) holding a run of at least `length` black pixels (a line drawn
// thinner than a pixel shows grey): the edges of parts and sheet, not
// letters, nor the page's own border around the map.
int mapRowsWithBlackRuns(const wxImage& picture, int length) {
    const auto isRemnant = [&picture](int x, int y) {
        return picture.GetRed(x, y) == 192 && picture.GetGreen(x, y) == 192 && picture.GetBlue(x, y) == 192;
    };
    int left = picture.GetWidth(), right = -1, top = picture.GetHeight(), bottom = -1;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (isRemnant(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    int rows = 0;
    for (int y = top; y <= bottom; ++y) {
        int run = 0, longest = 0;
        for (int x = left; x <= right; ++x) {
            const bool black = picture.GetRed(x, y) < 64 && picture.GetGreen(x, y) < 64 &&
                               picture.GetBlue(x, y) < 64;
            run = black ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        rows += longest >= length;
    }
    return rows;
}

class ScreenshotReportTest : public ReportPageTest {
protected:
    void SetUp() override {
        if (!screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
        ReportPageTest::SetUp();
    }

    ReportPanel* openAtZoom(const std::wstring& label, const wchar_t* zoom) {
        ReportPanel* panel = openReport(label);
        if (!panel) return nullptr;
        panel->zoomBox()->SetValue(zoom);
        panel->applyZoomText();
        frame->SetStatusText(L"Готово");
        return panel;
    }
};

TEST_F(ScreenshotReportTest, ScreenshotReportCutMaps) {
    ASSERT_NE(openAtZoom(L"Карты раскроя", L"80"), nullptr);
    saveScreenshot(frame, "report_cut_maps");
}

// The stored zoom of a report never opened: the parts' outlines and the
// sheet's edge black, as printed.
TEST_F(ScreenshotReportTest, ScreenshotReportCutMapsAt60) {
    ReportPanel* panel = openAtZoom(L"Карты раскроя", L"60");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->preview().GetZoom(), 60);
    ASSERT_TRUE(saveScreenshot(frame, "report_cut_maps_60"));
    // A line, not a letter: rows of the picture with a black run as long as
    // a part's edge at this zoom.
    const wxImage shot(wxString::FromUTF8(std::string(std::getenv("QZ_SCREENSHOT_DIR")) +
                                          "/report_cut_maps_60.png"),
                       wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_GE(mapRowsWithBlackRuns(shot, 40), 4);
}

TEST_F(ScreenshotReportTest, ScreenshotReportEdgesPreview) {
    ASSERT_NE(openAtZoom(L"Кромка деталей", L"100"), nullptr);
    saveScreenshot(frame, "report_edges_preview");
}

// The cut maps printed through the print dialog's "Print to File", beside
// the pictures: the PDF file and a picture of its first page.
TEST_F(ScreenshotReportTest, ScreenshotReportPrint) {
    ReportPanel* panel = openReport(L"Карты раскроя");
    ASSERT_NE(panel, nullptr);
    qz::testing::TempFolder folder;
    const PrintedPdf printed = printThroughDialog(*panel, folder);
    ASSERT_TRUE(printed.printed);
    const std::string shots = std::getenv("QZ_SCREENSHOT_DIR");
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(printed.pdf, shots + "/report-print.pdf", overwrite);
    std::filesystem::copy_file(printed.firstPagePicture, shots + "/report-print.png", overwrite);
}

// A report whose stylesheet path holds markup, and which is missing.
class ScreenshotErrorReportTest : public ScreenshotReportTest {
protected:
    void beforeFrame() override {
        ScreenshotReportTest::beforeFrame();
        shell->getReportList().reports.clear();
        shell->getReportList().load(own.list.getDirectory(), L"reports.xml");
    }
    OwnReport own{"order-parts", nullptr, "Накладная &lt;черновик&gt;", "&lt;нет&gt;/invoice.xsl"};
};

TEST_F(ScreenshotErrorReportTest, ScreenshotReportErrorPage) {
    ASSERT_NE(openAtZoom(L"Накладная <черновик>", L"100"), nullptr);
    saveScreenshot(frame, "report_error_page");
}

}  // namespace
}  // namespace qz::Tavrin::testing
