#pragma once
// A message in field 0 of the main frame's status bar for as long as an
// operation runs; the previous text comes back however the operation ends.
#include <string>

#include <wx/weakref.h>

class wxFrame;

namespace qz::Tavrin {

class StatusMessage {
public:
    // message: already translated. A frame without status bar (or none)
    // shows and restores nothing.
    StatusMessage(wxFrame* frame, const std::wstring& message);
    virtual ~StatusMessage();
    StatusMessage(const StatusMessage&) = delete;
    StatusMessage& operator=(const StatusMessage&) = delete;

private:
    wxWeakRef<wxFrame> frame_;
    std::wstring saved_;
    bool shown_ = false;
};

}  // namespace qz::Tavrin
