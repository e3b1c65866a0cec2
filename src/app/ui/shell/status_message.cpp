/*
 * Swaps the status bar text on construction and puts the saved one back on destruction.
 */
#include "app/ui/shell/status_message.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

namespace qz::Tavrin {

StatusMessage::StatusMessage(wxFrame* frame, const std::wstring& message) : frame_(frame) {
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar) return;
    saved_ = bar->GetStatusText(0).ToStdWstring();
    bar->SetStatusText(message, 0);
    shown_ = true;
}

// The weak reference becomes null when the frame is destroyed first, and the bar is looked up anew
// instead of being kept.
StatusMessage::~StatusMessage() {
    if (!shown_ || !frame_) return;
    if (wxStatusBar* bar = frame_->GetStatusBar()) bar->SetStatusText(saved_, 0);
}

}  // namespace qz::Tavrin
