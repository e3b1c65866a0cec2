#pragma once
// A message sink for tests: records every box and question and answers the
// questions from a queue (Yes when the queue is empty).
#include <deque>
#include <string>
#include <vector>

#include "wx/message_sink.h"

namespace qz::wx::testing {

struct RecordedMessage {
    std::wstring title;
    std::wstring text;
    bool question = false;
};

class RecordingMessageSink : public IMessageSink {
public:
    RecordingMessageSink() : scope_(*this) {}

    void show(const std::wstring& title, const std::wstring& text, MessageIcon) override {
        messages.push_back({title, text, false});
    }
    bool askYesNo(const std::wstring& title, const std::wstring& question, bool) override {
        messages.push_back({title, question, true});
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<RecordedMessage> messages;
    std::deque<bool> answers;  // true: Yes

private:
    ScopedMessageSink scope_;
};

}  // namespace qz::wx::testing
