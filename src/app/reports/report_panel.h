#pragma once
// The page of one report: the report run on the current order when the page
// is built, laid out as printed pages with the report's orientation, margins
// and footer, in a print preview with paging, zoom and printing.
#include <memory>

#include <wx/html/htmprint.h>
#include <wx/panel.h>
#include <wx/print.h>

class wxComboBox;
class wxPreviewCanvas;
class wxStaticText;
class wxToolBar;

namespace qz::Tavrin {

struct Report;

// The printout that goes to the printer: it has exactly the pages it laid out.
class LimitedHtmlPrintout : public wxHtmlPrintout {
public:
    using wxHtmlPrintout::wxHtmlPrintout;
    bool HasPage(int page) override;
};

namespace report_commands {
constexpr int nextPage = 4096;
constexpr int previousPage = 4097;
constexpr int zoom = 4098;
constexpr int print = 4099;
}  // namespace report_commands

class ReportPanel : public wxPanel {
public:
    // Runs the report (behind the busy cursor and a status message) and
    // shows its first page.
    ReportPanel(const Report& report, wxWindow* parent);
    ~ReportPanel() override;

    void previousPage();
    void nextPage();
    // Applies the combo box's text as the zoom, and keeps it for the report,
    // when it is a whole number of 10 to 200 (with or without "%").
    void applyZoomText();
    // The toolkit's print dialog, then the printer.
    void print();
    void updateLabels();

    wxPrintPreview& preview() { return *preview_; }
    wxHtmlPrintout& screenPrintout();
    LimitedHtmlPrintout& printingPrintout();
    wxComboBox* zoomBox() const { return zoomBox_; }
    wxStaticText* pageLabel() const { return pageLabel_; }
    wxToolBar* toolBar() const { return toolBar_; }
    wxPreviewCanvas* canvas() const { return canvas_; }
    // The HTML the report run gave, laid out in both printouts.
    const wxString& html() const { return html_; }

private:
    void createControls();
    void setUpPrintout(wxHtmlPrintout& printout) const;

    const Report& report_;
    wxString html_;
    wxToolBar* toolBar_ = nullptr;
    wxPreviewCanvas* canvas_ = nullptr;
    std::shared_ptr<wxPrintPreview> preview_;
    wxComboBox* zoomBox_ = nullptr;
    wxStaticText* pageLabel_ = nullptr;
};

// The report pages of the main frame's selector, and the tags their pages draw with.
void installReportPages();

}  // namespace qz::Tavrin
