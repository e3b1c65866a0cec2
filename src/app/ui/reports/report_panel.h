#pragma once
// The page of one report: the report run on the current order when the page
// is built, laid out as printed pages with the report's orientation, margins
// and footer, in a print preview with paging, zoom and printing.
#include <memory>

#include <wx/html/htmprint.h>
#include <wx/panel.h>
#include <wx/print.h>

#include "app/ui/context/app_context.h"
#include "app/ui/reports/report_tags.h"

class wxComboBox;
class wxPreviewCanvas;
class wxStaticText;
class wxToolBar;

namespace qz::Tavrin {

struct PageMakers;

struct Report;

// A printout of a page's HTML held by the page: the printout takes a copy
// only while it lays its pages out, and keeps no more than the laid-out
// cells, so a long report's text is not held once more by each printout.
class SharedTextHtmlPrintout : public wxHtmlPrintout {
public:
    using wxHtmlPrintout::wxHtmlPrintout;
    void setHtml(std::shared_ptr<const wxString> html) { html_ = std::move(html); }
    void OnPreparePrinting() override;

private:
    std::shared_ptr<const wxString> html_;
};

// The printout that goes to the printer: it has exactly the pages it laid
// out, and lays them out and draws them on a printer through a graphics
// context over the printer's cairo surface, as the preview draws them,
// each page from the paper's corner (see gtk_page_origin.h).
class LimitedHtmlPrintout : public SharedTextHtmlPrintout {
public:
    using SharedTextHtmlPrintout::SharedTextHtmlPrintout;
    // The print data the printer is given a copy of (sharing its native
    // data); it tells where GTK puts the page. Must outlive the printing.
    void setPrintData(wxPrintData* data) { printData_ = data; }
    bool HasPage(int page) override;
    // Before the layout no pages: the printer then asks for all of them.
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
    void OnPreparePrinting() override;
    bool OnPrintPage(int page) override;

private:
    template <class Work>
    auto onPrinterGraphics(Work work);

    wxPrintData* printData_ = nullptr;
};

namespace report_commands {
constexpr int nextPage = 4096;
constexpr int previousPage = 4097;
constexpr int zoom = 4098;
constexpr int print = 4099;
}  // namespace report_commands

class ReportPanel : public wxPanel {
public:
    // Runs the report and lays out its preview, behind the busy cursor and
    // a status message, and shows its first page.
    ReportPanel(const Report& report, wxWindow* parent, AppContext& context);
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
    const wxString& html() const { return *html_; }

private:
    // False when the toolkit cannot preview.
    bool build();
    void createControls();
    void onKey(wxKeyEvent& event);
    void setUpPrintout(SharedTextHtmlPrintout& printout) const;

    const Report& report_;
    AppContext& context_;
    // Pattern tags drawn for this page (preview and printing) read this data.
    ReportPatternSource patternSource_;
    std::shared_ptr<const wxString> html_;
    wxToolBar* toolBar_ = nullptr;
    wxPreviewCanvas* canvas_ = nullptr;
    std::shared_ptr<wxPrintPreview> preview_;
    wxComboBox* zoomBox_ = nullptr;
    wxStaticText* pageLabel_ = nullptr;
};

// The report pages of the main frame's selector, and the tags their pages draw with.
void addReportPages(PageMakers& makers, AppContext& context);

}  // namespace qz::Tavrin
