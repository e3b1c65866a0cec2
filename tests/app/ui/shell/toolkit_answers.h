#pragma once
// The user's answers to what the program shows under a window manager:
// questions in the toolkit's own box, the boxes of errors written down, and
// a modal dialog answered once it is shown and is the active window.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "wx/message_sink.h"

namespace qz::Tavrin::testing {

// Questions in the toolkit's own box, as the user meets them; the boxes of
// errors written down.
class ToolkitQuestions : public wx::IMessageSink {
public:
    void show(const std::wstring&, const std::wstring& text, wx::MessageIcon) override {
        boxes.push_back(text);
    }
    bool askYesNo(const std::wstring& title, const std::wstring& question, bool yesIsDefault) override {
        asked.push_back(question);
        return wx::toolkitMessageSink().askYesNo(title, question, yesIsDefault);
    }

    std::vector<std::wstring> boxes;
    std::vector<std::wstring> asked;

private:
    wx::ScopedMessageSink scope_{*this};
};

template <class T>
T* shownModal() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

// Answers a modal T as the user does once it is shown and is the active
// window, while it lives. A timer of the loop looks for it, never a wait in
// place: the dialog may come only after the code under the look has gone on.
template <class T>
class DialogAnswer : public wxTimer {
public:
    explicit DialogAnswer(std::function<void(T&)> answer) : answer_(std::move(answer)) { Start(20); }
    ~DialogAnswer() override { Stop(); }
    void Notify() override {
        T* dialog = shownModal<T>();
        if (!dialog || !dialog->IsActive()) return;
        Stop();  // the answer runs loops of its own
        ++answered;
        answer_(*dialog);
    }
    int answered = 0;

private:
    std::function<void(T&)> answer_;
};

}  // namespace qz::Tavrin::testing
