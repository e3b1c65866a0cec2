#pragma once
// The modal window shown while an optimisation run goes on: the share done,
// the time gone and left, and "Прервать". It ends with wxID_OK by itself
// once the run has ended; the button, Escape and the close box end it with
// wxID_CANCEL, which the caller takes as the request to stop.
#include <functional>

#include <wx/timer.h>

#include "wx/dialog_base.h"

class wxGauge;
class wxStaticText;

namespace qz::tools {
class ProcessMonitor;
}

namespace qz::Tavrin {

class AppContext;

class DrovanProgressDialog : public wx::Dialog {
public:
    static constexpr int timerId = 4096;

    // runEnded: whether the run is over (by default: no process connected to
    // the monitor). context: its title shows the share done; none: no title.
    // All must outlive the dialog. Starts the timer.
    DrovanProgressDialog(tools::ProcessMonitor& monitor, std::function<bool()> runEnded = {},
                         int intervalMilliseconds = 1000, AppContext* context = nullptr);
    ~DrovanProgressDialog() override;

    // Stops the timer with the modal loop: the caller may let the monitor go
    // before the toolkit deletes the dialog.
    void EndModal(int code) override;

    // One tick: ends the dialog when the run is over, else shows the monitor.
    void onTimer(wxTimerEvent& event);

    wxGauge* gauge() const { return gauge_; }
    wxStaticText* percentText() const { return percent_; }
    wxStaticText* elapsedText() const { return elapsed_; }
    wxStaticText* remainingText() const { return remaining_; }

private:
    void createControls();

    tools::ProcessMonitor& monitor_;
    std::function<bool()> runEnded_;
    AppContext* context_;
    wxGauge* gauge_ = nullptr;
    wxStaticText* percent_ = nullptr;
    wxStaticText* elapsed_ = nullptr;
    wxStaticText* remaining_ = nullptr;
    wxTimer timer_;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qz::Tavrin
