// Pictures of the report page for reviewers (scripts/screenshots.sh): the
// cut maps and the part edges in the preview, the cut maps printed through
// the toolkit's print dialog to a PDF file with a picture of its first page,
// and the error page of a report that cannot run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/combobox.h>

#include "app/ui/reports/pdf_printing.h"
#include "app/ui/reports/report_page_fixture.h"

namespace qz::Tavrin::testing {
namespace {

using wx::testing::saveScreenshot;
using wx::testing::screenshotsRequested;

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
    ASSERT_NE(openAtZoom(L"Карты раскроя", L"60"), nullptr);
    saveScreenshot(frame, "report_cut_maps_60");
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
