#include "wx/message_sink.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "tools/translation.h"

namespace qz::wx {
namespace {

long styleOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::error: return wxICON_ERROR;
        case MessageIcon::warning: return wxICON_WARNING;
        case MessageIcon::information: return wxICON_INFORMATION;
    }
    return wxICON_INFORMATION;
}

wxWindow* shownTopWindow() {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top->IsShown() ? top : nullptr;
}

class ToolkitMessageSink : public IMessageSink {
public:
    void show(const std::wstring& title, const std::wstring& text, MessageIcon icon) override {
        // Centred on the program's window and kept above it, never lost behind it.
        wxMessageDialog box(shownTopWindow(), text, title, wxOK | styleOf(icon));
        box.ShowModal();
    }
    bool askYesNo(const std::wstring& title, const std::wstring& question,
                  bool yesIsDefault) override {
        wxMessageDialog box(nullptr, question, title,
                            wxYES_NO | wxICON_EXCLAMATION | (yesIsDefault ? wxYES_DEFAULT : wxNO_DEFAULT));
        return box.ShowModal() == wxID_YES;
    }
};

ToolkitMessageSink toolkitSink;
IMessageSink* currentSink = &toolkitSink;

}  // namespace

IMessageSink& messageSink() { return *currentSink; }

ScopedMessageSink::ScopedMessageSink(IMessageSink& sink) : previous_(currentSink) {
    currentSink = &sink;
}

ScopedMessageSink::~ScopedMessageSink() { currentSink = previous_; }

void showError(const std::wstring& text) {
    messageSink().show(tools::translate(L"Ошибка"), text, MessageIcon::error);
}

bool askYesNo(const std::wstring& question, bool yesIsDefault, const std::wstring& title) {
    return messageSink().askYesNo(tools::translate(title), tools::translate(question), yesIsDefault);
}

}  // namespace qz::wx
