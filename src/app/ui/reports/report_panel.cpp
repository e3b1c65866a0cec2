#include "app/ui/reports/report_panel.h"

#include <malloc.h>

#include <algorithm>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcgraph.h>
#include <wx/dcprint.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "app/core/reports/report.h"
#include "app/core/reports/report_zoom.h"
#include "app/ui/reports/gtk_page_origin.h"
#include "app/ui/reports/report_tags.h"
#include "app/ui/shell/page_makers.h"
#include "app/ui/shell/status_message.h"
#include "tools/translation.h"
#include "wx/message_sink.h"
#include "wx/one_line_paste.h"
#include "wx/transparent_bitmap.h"

namespace qz::Tavrin {
namespace {

using tools::translate;
namespace cmd = report_commands;

constexpr double footerSpacing = 5;  // millimetres between the text and the footer

wxFont boldFont(int points) {
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
}

// A toolbar text on one line at its own font's width, never wrapped by the toolbar.
void fitToText(wxStaticText* text) {
    const wxSize size = text->GetTextExtent(text->GetLabel()) + wxSize(4, 0);
    text->SetMinSize(size);
    text->SetSize(size);
}

// The printout on the screen. The toolkit warns of a page too wide for the
// paper in the bar of its own preview frame; this preview has none, and
// shows such a page cut at its right edge, as it will print.
class ScreenHtmlPrintout : public SharedTextHtmlPrintout {
public:
    using SharedTextHtmlPrintout::SharedTextHtmlPrintout;

private:
    bool CheckFit(const wxSize&, const wxSize&) const override { return true; }
};

// The toolkit's preview canvas passes Enter, + and -, Ctrl with Page Up,
// Page Down, Home or End, and Ctrl with the wheel to the control bar of the
// preview frame it takes its parent for; this page is no such frame, so
// those keys and turns stop here instead of reaching a bar that is not there.
bool isPreviewFrameKey(const wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
        case '+':
        case '-':
        case WXK_ADD:
        case WXK_SUBTRACT:
        case WXK_NUMPAD_ADD:
        case WXK_NUMPAD_SUBTRACT:
            return true;
        case WXK_PAGEUP:
        case WXK_PAGEDOWN:
        case WXK_HOME:
        case WXK_END:
            return event.ControlDown();
        default:
            return false;
    }
}

void keepFromPreviewFrame(wxWindow& canvas) {
    canvas.Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
        if (!isPreviewFrameKey(event)) event.Skip();
    });
    canvas.Bind(wxEVT_MOUSEWHEEL, [](wxMouseEvent& event) {
        if (!event.ControlDown()) event.Skip();
    });
}

}  // namespace

void SharedTextHtmlPrintout::OnPreparePrinting() {
    // No base path: the pages refer to nothing outside themselves.
    SetHtmlText(html_ ? *html_ : wxString(), wxEmptyString, true);
    wxHtmlPrintout::OnPreparePrinting();
    // The pages are laid out: their cells are all the printout draws from.
    SetHtmlText(wxEmptyString, wxEmptyString, true);
}

bool LimitedHtmlPrintout::HasPage(int page) {
    int first = 0, last = 0, from = 0, to = 0;
    GetPageInfo(&first, &last, &from, &to);
    return page >= 1 && page <= last;
}

void LimitedHtmlPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
    wxHtmlPrintout::GetPageInfo(minPage, maxPage, selPageFrom, selPageTo);
    // The printer reads the selection before it has the printout laid out;
    // a selection of "1 to -1" there would print the first page alone.
    if (*selPageTo < 1) *selPageFrom = *selPageTo = 0;
}

// The GTK printer's own device context paints the whole page in every
// background colour the HTML sets (a table row's BGCOLOR greys the page
// body) and loses track of its drawing colour, so that text after a filled
// cell vanishes. A graphics context over the same cairo surface draws as the
// preview does; the layout is measured on it too, so that the page breaks
// are those it draws.
template <class Work>
auto LimitedHtmlPrintout::onPrinterGraphics(Work work) {
    wxDC* const printerDC = GetDC();
    auto* printer = dynamic_cast<wxPrinterDC*>(printerDC);
    if (IsPreview() || !printer || !printer->IsOk()) return work();
    wxGCDC graphics(*printer);
    // Back to the paper's corner where GTK and wx disagree on it, in the
    // printer's pixels.
    if (printData_) {
        const wxPoint2DDouble offset = gtkPageOriginOffset(*printData_);
        const double pixelsPerPoint = printer->GetResolution() / 72.0;
        graphics.SetDeviceOrigin(-wxRound(offset.m_x * pixelsPerPoint), -wxRound(offset.m_y * pixelsPerPoint));
    }
    struct Restore {
        wxPrintout& printout;
        wxDC* dc;
        ~Restore() { printout.SetDC(dc); }
    } restore{*this, printerDC};
    SetDC(&graphics);
    return work();
}

void LimitedHtmlPrintout::OnPreparePrinting() {
    onPrinterGraphics([this] { SharedTextHtmlPrintout::OnPreparePrinting(); });
}

bool LimitedHtmlPrintout::OnPrintPage(int page) {
    return onPrinterGraphics([this, page] { return wxHtmlPrintout::OnPrintPage(page); });
}

ReportPanel::ReportPanel(const Report& report, wxWindow* parent, AppContext& context)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxBORDER_NONE | wxCLIP_CHILDREN),
      report_(report),
      context_(context),
      patternSource_(context.data()) {
    // Laying out the preview reads the pattern pictures and takes as long as
    // the run on a large order: both are behind the busy cursor.
    bool previewed = false;
    {
        const wxBusyCursor busy;
        const StatusMessage status(dynamic_cast<wxFrame*>(wxGetTopLevelParent(parent)),
                                   translate(L"Формирование отчета..."));
        previewed = build();
    }
    // Pictures that could not be read for that reason are no page to show.
    patternSource_.raiseLostConnection();
    if (!previewed)
        wx::messageSink().show(translate(L"Ошибка"),
                               translate(L"Не удалось отобразить отчет, возможно не задан ни один принтер"),
                               wx::MessageIcon::error);
}

bool ReportPanel::build() {
    html_ = std::make_shared<const wxString>(
        report_.run({context_.getCurrentOrder(), context_.getValueRegistry()}));
    wxPrintData printData;
    printData.SetOrientation(report_.isLandscape() ? wxLANDSCAPE : wxPORTRAIT);
    auto* screen = new ScreenHtmlPrintout(report_.label);
    auto* printing = new LimitedHtmlPrintout(report_.label);
    setUpPrintout(*screen);
    setUpPrintout(*printing);
    // The preview owns both printouts.
    preview_ = std::make_shared<wxPrintPreview>(screen, printing, &printData);
    printing->setPrintData(&preview_->GetPrintDialogData().GetPrintData());
    const bool previewed = preview_->IsOk();
    preview_->SetZoom(storedZoom(report_.label));
    createControls();
    preview_->SetCanvas(canvas_);
    // The preview lays its pages out when it first draws one: here, not at
    // the first paint after the page is shown.
    if (previewed) preview_->RenderPage(preview_->GetCurrentPage());
    // The run's input document, its result and the parser's text are gone;
    // the allocator keeps their pages unless told to give them back.
    malloc_trim(0);
    updateLabels();

    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { previousPage(); }, cmd::previousPage);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { nextPage(); }, cmd::nextPage);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { print(); }, cmd::print);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { previousPage(); }, cmd::previousPage);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { nextPage(); }, cmd::nextPage);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { print(); }, cmd::print);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { applyZoomText(); }, cmd::zoom);
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { applyZoomText(); }, cmd::zoom);
    // The frame's enable rules are not this page's: its controls are always enabled.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {});

    // Left and Right page only when the focus is not in a text the keys move
    // in (the zoom box): under GTK an accelerator would take them from it.
    Bind(wxEVT_CHAR_HOOK, &ReportPanel::onKey, this);
    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'P', cmd::print},
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(keys), keys));
    return previewed;
}

void ReportPanel::onKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool paging = event.GetModifiers() == wxMOD_NONE && (key == WXK_LEFT || key == WXK_RIGHT);
    if (!paging || dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) {
        event.Skip();
        return;
    }
    if (key == WXK_LEFT)
        previousPage();
    else
        nextPage();
}

ReportPanel::~ReportPanel() {
    // The canvas goes with the panel's children; the preview must not paint on it meanwhile.
    if (preview_) preview_->SetCanvas(nullptr);
    // The laid-out pages go with the preview, after this body: their memory
    // goes back to the system once the next events are handled.
    if (wxTheApp) wxTheApp->CallAfter([] { malloc_trim(0); });
}

wxHtmlPrintout& ReportPanel::screenPrintout() {
    return *static_cast<wxHtmlPrintout*>(preview_->GetPrintout());
}

LimitedHtmlPrintout& ReportPanel::printingPrintout() {
    return *static_cast<LimitedHtmlPrintout*>(preview_->GetPrintoutForPrinting());
}

void ReportPanel::setUpPrintout(SharedTextHtmlPrintout& printout) const {
    printout.SetMargins(static_cast<float>(report_.topMargin), static_cast<float>(report_.bottomMargin),
                        static_cast<float>(report_.leftMargin), static_cast<float>(report_.rightMargin),
                        static_cast<float>(footerSpacing));
    printout.setHtml(html_);
    printout.SetFooter(report_.footerHtml());
}

void ReportPanel::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    toolBar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    toolBar_->SetToolBitmapSize(wxSize(24, 24));

    auto* title = new wxStaticText(toolBar_, wxID_ANY,
                                   translate(L" Отчет: ") + report_.label + L" ");
    title->SetFont(boldFont(11));
    fitToText(title);
    toolBar_->AddControl(title);
    toolBar_->AddSeparator();
    pageLabel_ = new wxStaticText(toolBar_, wxID_ANY, wxS("#99 "), wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    pageLabel_->SetFont(boldFont(14));
    fitToText(pageLabel_);  // once: the page numbers that follow fit in it
    toolBar_->AddControl(pageLabel_);
    toolBar_->AddSeparator();
    toolBar_->AddTool(cmd::previousPage, wxEmptyString, wx::TransparentBitmap(L"PREV"),
                      translate(L"Предыдущая страница (Влево)"));
    toolBar_->AddTool(cmd::nextPage, wxEmptyString, wx::TransparentBitmap(L"NEXT"),
                      translate(L"Следующая страница (Вправо)"));
    toolBar_->AddSeparator();
    toolBar_->AddControl(new wxStaticText(toolBar_, wxID_ANY, translate(L"Масштаб: ")));
    const wxString zooms[] = {wxS("50%"), wxS("60%"), wxS("80%"), wxS("100%"), wxS("150%"), wxS("200%")};
    zoomBox_ = new wxComboBox(toolBar_, cmd::zoom, wxEmptyString, wxDefaultPosition,
                              wxSize(60, -1), WXSIZEOF(zooms), zooms, wxTE_PROCESS_ENTER);
    wx::takeFirstLineOfPastes(zoomBox_);
    // 60 pixels at the least; GTK's box needs more for "200%" beside its button.
    const int zoomWidth = zoomBox_->GetSizeFromTextSize(zoomBox_->GetTextExtent(wxS("200%")).x).x;
    zoomBox_->SetMinSize(wxSize(std::max(60, zoomWidth), -1));
    zoomBox_->SetSize(zoomBox_->GetMinSize().x, -1);
    toolBar_->AddControl(zoomBox_);
    toolBar_->AddSeparator();
    toolBar_->AddTool(cmd::print, wxEmptyString, wx::TransparentBitmap(L"PRINT"),
                      translate(L"Отправить отчет на принтер (Ctrl+P)"));
    toolBar_->AddSeparator();
    toolBar_->Realize();

    canvas_ = new wxPreviewCanvas(preview_.get(), this);
    keepFromPreviewFrame(*canvas_);
    sizer->Add(toolBar_, 0, wxEXPAND | wxALL, 2);
    sizer->Add(canvas_, 1, wxEXPAND);
    SetSizer(sizer);
}

void ReportPanel::previousPage() {
    const int page = preview_->GetCurrentPage() - 1;
    if (screenPrintout().HasPage(page)) preview_->SetCurrentPage(page);
    updateLabels();
}

void ReportPanel::nextPage() {
    const int page = preview_->GetCurrentPage() + 1;
    if (screenPrintout().HasPage(page)) preview_->SetCurrentPage(page);
    updateLabels();
}

void ReportPanel::applyZoomText() {
    const std::wstring text = zoomBox_->GetValue().ToStdWstring();
    if (text.empty()) return;
    // A text that is no zoom is ignored: the box shows the zoom in force again.
    const auto zoom = zoomOfText(text);
    if (zoom && isZoomInRange(*zoom)) {
        preview_->SetZoom(*zoom);
        storeZoom(report_.label, *zoom);
    }
    updateLabels();
}

void ReportPanel::print() {
    // The preview hands its printing printout to the toolkit's print dialog.
    preview_->Print(true);
}

void ReportPanel::updateLabels() {
    zoomBox_->SetValue(zoomLabel(preview_->GetZoom()));
    pageLabel_->SetLabel(Tavrin::pageLabel(preview_->GetCurrentPage()));
}

void addReportPages(PageMakers& makers, AppContext& context) {
    installReportTags();
    makers.reportPage = [&context](wxWindow* parent, const Report& report) -> wxWindow* {
        return new ReportPanel(report, parent, context);
    };
}

}  // namespace qz::Tavrin
