#pragma once
// Every message box and question of the program goes through one sink, so
// tests can install a sink that records what was shown and answers questions.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qz::wx {

enum class MessageIcon { error, warning, information };

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // A box with an OK button.
    virtual void show(const std::wstring& title, const std::wstring& text, MessageIcon icon) = 0;
    // A question with Yes and No, the exclamation icon and no parent window;
    // true for Yes.
    virtual bool askYesNo(const std::wstring& title, const std::wstring& question,
                          bool yesIsDefault) = 0;
};

// The sink in use: the toolkit's message boxes unless a test installed another.
IMessageSink& messageSink();
// The toolkit's message boxes.
IMessageSink& toolkitMessageSink();

// Installs a sink for the life of this object, then puts the previous one back.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(IMessageSink& sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    IMessageSink* previous_;
};

// While held, the toolkit's boxes take no parent window and so are centred
// on the screen: at start-up the program's window is shown before the window
// manager has placed it, and a box centred over it would land at its corner.
class ScopedScreenCentredBoxes {
public:
    ScopedScreenCentredBoxes();
    ~ScopedScreenCentredBoxes();
    ScopedScreenCentredBoxes(const ScopedScreenCentredBoxes&) = delete;
    ScopedScreenCentredBoxes& operator=(const ScopedScreenCentredBoxes&) = delete;
};

// The questions one action asked and the user's answers, and what the user
// gave its dialogs, so that the action, run once more, does not ask again
// what it was told already.
class AnswerBook {
public:
    // Writes down every question asked (through askYesNo) while it lives.
    class Recording {
    public:
        explicit Recording(AnswerBook& book);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        AnswerBook* previous_;
    };
    // While it lives, a question that is the next one written down, with the
    // same title and text, takes its answer without being asked (a dialog
    // of the same name, its result without being shown); the first other
    // question or dialog ends the replay and is asked.
    class Replay {
    public:
        explicit Replay(AnswerBook& book);
        ~Replay();
        Replay(const Replay&) = delete;
        Replay& operator=(const Replay&) = delete;

    private:
        AnswerBook* previous_;
    };

private:
    friend std::any askRecorded(const std::wstring&, const std::function<std::any()>&);
    struct Answer {
        std::wstring asked;  // the title and the question, or the dialog's name
        std::any given;
    };
    std::vector<Answer> answers_;
    std::size_t replayed_ = 0;
    bool replayEnded_ = false;
};

// The box "Ошибка" with the stop icon.
void showError(const std::wstring& text);
// A question titled "Подтверждение" (or another title) with Yes and No.
bool askYesNo(const std::wstring& question, bool yesIsDefault,
              const std::wstring& title = L"Подтверждение");

// Runs ask, which shows a dialog of the action and returns what the user gave
// it, as askYesNo asks a question: written down while a book records, not
// shown while one replays it (name: the dialog and what it was shown).
// The dialog's own loop then leaves the action free to run once more.
std::any askRecorded(const std::wstring& name, const std::function<std::any()>& ask);
template <class T>
T askRecorded(const std::wstring& name, const std::function<T()>& ask) {
    return std::any_cast<T>(askRecorded(name, [&ask] { return std::any(ask()); }));
}

}  // namespace qz::wx
