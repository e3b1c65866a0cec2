/*
 * Follows a running job from a modal dialog by polling it on a timer. Each tick first asks
 * runEnded_; while the answer is no, it reads the monitor through readProgress and copies the
 * result into the gauge, the labels and the title. The dialog neither waits for the worker nor
 * tells it to stop: the caller learns from the modal result how the dialog ended.
 */
#include "app/ui/shell/progress_dialog.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/core/shell/progress_model.h"
#include "app/ui/context/app_context.h"
#include "tools/process_monitor.h"
#include "tools/translation.h"

namespace qz::Tavrin {

wxBEGIN_EVENT_TABLE(DrovanProgressDialog, wx::Dialog)
    EVT_TIMER(DrovanProgressDialog::timerId, DrovanProgressDialog::onTimer)
wxEND_EVENT_TABLE()

namespace {

constexpr int rowFlags = wxGROW | wxLEFT | wxTOP | wxRIGHT;

// A label and its value text in one row.
wxStaticText* addValueRow(wxWindow* parent, wxSizer* sizer, const wchar_t* label,
                          const wxFont& valueFont) {
    // The row and the value label are both needed: the caption never changes, while the returned
    // label starts empty and is filled by onTimer.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, tools::translate(label)), 0,
             wxALIGN_CENTER_VERTICAL);
    auto* value = new wxStaticText(parent, wxID_ANY, wxEmptyString);
    value->SetFont(valueFont);
    row->Add(value, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    sizer->Add(row, 0, rowFlags, 8);
    return value;
}

}  // namespace

DrovanProgressDialog::DrovanProgressDialog(tools::ProcessMonitor& monitor,
                                           std::function<bool()> runEnded,
                                           int intervalMilliseconds, AppContext* context)
    : wx::Dialog(tools::translate(L"Выполняется оптимизация...")),
      monitor_(monitor),
      runEnded_(std::move(runEnded)),
      context_(context),
      timer_(this, timerId) {
    // onTimer calls runEnded_ without testing it, and calling an empty std::function throws, so a
    // default is put in before the timer starts.
    if (!runEnded_) runEnded_ = [this] { return !monitor_.isRunning(); };
    createControls();
    // Started after createControls, because a tick writes to the gauge and the labels without
    // checking that they exist.
    timer_.Start(intervalMilliseconds);
}

DrovanProgressDialog::~DrovanProgressDialog() { timer_.Stop(); }

void DrovanProgressDialog::createControls() {
    const wxFont valueFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).Bold());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    percent_ = addValueRow(this, sizer, L"Выполнено (%): ", valueFont);

    auto* gaugeRow = new wxBoxSizer(wxHORIZONTAL);
    gauge_ = new wxGauge(this, wxID_ANY, progressGaugeRange, wxDefaultPosition, wxSize(300, 20),
                         wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, wxS("gauge"));
    gaugeRow->Add(gauge_, 1, wxGROW);
    sizer->Add(gaugeRow, 0, rowFlags, 8);

    elapsed_ = addValueRow(this, sizer, L"Прошло времени: ", valueFont);
    remaining_ = addValueRow(this, sizer, L"Осталось времени: ", valueFont);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // No handler is bound here; the id wxID_CANCEL alone ties the button to the dialog's cancel
    // handling.
    buttonRow->Add(new wxButton(this, wxID_CANCEL, tools::translate(L"Прервать"),
                                wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                wxS("button")));
    sizer->Add(buttonRow, 0, wxALIGN_CENTER | wxALL, 8);

    SetSizer(sizer);
    // This fits the window to its content and makes that its smallest size. Centring comes
    // afterwards, since it depends on the final size.
    sizer->SetSizeHints(this);
    CentreOnScreen(wxBOTH);
}

void DrovanProgressDialog::EndModal(int code) {
    timer_.Stop();
    wx::Dialog::EndModal(code);
}

void DrovanProgressDialog::onTimer(wxTimerEvent&) {
    if (!timer_.IsRunning()) return;  // a tick already queued when the loop ended
    if (runEnded_()) {
        // Stopped here as well as in EndModal, because a dialog that is not modal skips EndModal
        // and would go on ticking.
        timer_.Stop();
        if (IsModal()) EndModal(wxID_OK);
        return;
    }
    const auto view = readProgress(monitor_);
    if (!view) return;  // between the start of the worker and its first step
    gauge_->SetValue(view->gauge);
    percent_->SetLabel(view->percent);
    if (context_) context_->setTitle(view->titleMessage, true);
    elapsed_->SetLabel(view->elapsed);
    // Without an estimate the label keeps its former text, which is empty until the first one
    // arrives.
    if (view->remaining) remaining_->SetLabel(*view->remaining);
    // A new text may need more room than the old one, as when "9" becomes "10", so the rows are
    // laid out again.
    Layout();
}

}  // namespace qz::Tavrin
