#include "wx/message_sink.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "tools/translation.h"
#include "wx/guarded_dispatch.h"
#include "wx/question_box.h"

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

// Held while the program's window is shown but not yet placed by the window
// manager: a box centred over it would land at its corner.
int screenCentredHolders = 0;

class ToolkitMessageSink : public IMessageSink {
public:
    void show(const std::wstring& title, const std::wstring& text, MessageIcon icon) override {
        if (screenCentredHolders > 0) {
            // Without a parent the toolkit would still pick the program's window.
            showBox(nullptr, text, title, wxOK | styleOf(icon) | wxDIALOG_NO_PARENT);
            return;
        }
        // Centred on the program's window and kept above it, never lost behind it.
        showBox(shownTopWindow(), text, title, wxOK | styleOf(icon));
    }
    bool askYesNo(const std::wstring& title, const std::wstring& question,
                  bool yesIsDefault) override {
        QuestionBox box(question, title, yesIsDefault);
        return box.ShowModal() == wxID_YES;
    }

private:
    static void showBox(wxWindow* parent, const std::wstring& text, const std::wstring& title, long style) {
        wxMessageDialog box(parent, text, title, style);
        // GTK's stock OK speaks the desktop's language ("ОК" or "OK"); a
        // label of the program's own reads the same on every desktop.
        box.SetOKLabel(wxS("OK"));
        box.ShowModal();
    }
};

ToolkitMessageSink toolkitSink;
IMessageSink* currentSink = &toolkitSink;
AnswerBook* recordingBook = nullptr;
AnswerBook* replayingBook = nullptr;

}  // namespace

IMessageSink& messageSink() { return *currentSink; }

IMessageSink& toolkitMessageSink() { return toolkitSink; }

ScopedMessageSink::ScopedMessageSink(IMessageSink& sink) : previous_(currentSink) {
    currentSink = &sink;
}

ScopedMessageSink::~ScopedMessageSink() { currentSink = previous_; }

ScopedScreenCentredBoxes::ScopedScreenCentredBoxes() { ++screenCentredHolders; }

ScopedScreenCentredBoxes::~ScopedScreenCentredBoxes() { --screenCentredHolders; }

void showError(const std::wstring& text) {
    messageSink().show(tools::translate(L"Ошибка"), text, MessageIcon::error);
}

AnswerBook::Recording::Recording(AnswerBook& book) : previous_(recordingBook) {
    recordingBook = &book;
}

AnswerBook::Recording::~Recording() { recordingBook = previous_; }

AnswerBook::Replay::Replay(AnswerBook& book) : previous_(replayingBook) {
    book.replayed_ = 0;
    book.replayEnded_ = false;
    replayingBook = &book;
}

AnswerBook::Replay::~Replay() { replayingBook = previous_; }

std::any askRecorded(const std::wstring& name, const std::function<std::any()>& ask) {
    if (AnswerBook* book = replayingBook; book && !book->replayEnded_) {
        if (book->replayed_ < book->answers_.size() && book->answers_[book->replayed_].asked == name)
            return book->answers_[book->replayed_++].given;
        book->replayEnded_ = true;
    }
    AnswerBook* recording = recordingBook;
    if (!recording) return ask();
    // Its place is taken first: a question asked inside the dialog comes after it.
    const std::size_t place = recording->answers_.size();
    recording->answers_.push_back({name, {}});
    try {
        const ScopedRepeatableDialog repeatable;
        recording->answers_[place].given = ask();
    } catch (...) {
        recording->answers_.resize(place);
        throw;
    }
    return recording->answers_[place].given;
}

bool askYesNo(const std::wstring& question, bool yesIsDefault, const std::wstring& title) {
    const std::wstring shownTitle = tools::translate(title);
    const std::wstring shownQuestion = tools::translate(question);
    return askRecorded<bool>(shownTitle + L"\n" + shownQuestion, [&] {
        return messageSink().askYesNo(shownTitle, shownQuestion, yesIsDefault);
    });
}

}  // namespace qz::wx
