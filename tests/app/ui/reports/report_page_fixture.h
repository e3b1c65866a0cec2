#pragma once
// The shell fixture with the shipped report list loaded and the cabinet
// order current before the frame is built, so the selector offers the
// reports, as the program has them after start-up.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "app/core/reports/report_fixtures.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/reports/report_panel.h"
#include "app/ui/shell/shell_fixture.h"

namespace qz::Tavrin::testing {

class ReportPageTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frame->SetSize(1100, 800);
        wx::testing::yieldFor(50);
    }

    void addPages(PageMakers& makers) override { addReportPages(makers, *shell); }

    void beforeFrame() override {
        shell->getReportList().load(shippedReportFolder(), L"reports.xml");
        shell->data().setCurrentOrder(cabinet.order);
    }

    // The page of the shipped report with that label, opened from the selector.
    ReportPanel* openReport(const std::wstring& label) {
        const auto& reports = shell->getReportList().reports;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            if (reports[i].label != label) continue;
            frame->showPage(*commands::reportItemId(i));
            wx::testing::yieldFor(100);
            return dynamic_cast<ReportPanel*>(frame->page());
        }
        ADD_FAILURE() << "no report " << tools::toNarrow(label);
        return nullptr;
    }

    // The machine, the boards, the edgings and the sheet format in their
    // tables, as the catalogues keep them before an order refers to them.
    void storeCatalogue() {
        saveRecord<cutting::ToolClass>(shell->data(), cabinet.tool);
        for (const auto& material : {cabinet.beech, cabinet.wenge, cabinet.edge2, cabinet.edge04})
            saveRecord<pvn::MaterialClass>(shell->data(), material);
        saveRecord<cutting::SheetSchemeClass>(shell->data(), cabinet.sheet);
    }

    CabinetOrder cabinet;
};

// Pixels of exactly that colour: the pattern view fills remnants (192, 192, 192).
inline int pixelsOf(const wxImage& image, unsigned char r, unsigned char g, unsigned char b) {
    int count = 0;
    const unsigned char* data = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        if (data[3 * i] == r && data[3 * i + 1] == g && data[3 * i + 2] == b) ++count;
    return count;
}

}  // namespace qz::Tavrin::testing
