#pragma once
// Every message box and question of the program goes through one sink, so
// tests can install a sink that records what was shown and answers questions.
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

// The questions one action asked and the user's answers, so that the action,
// run once more, does not ask again what it was told already.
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
    // same title and text, takes its answer without being asked; the first
    // other question ends the replay and is asked.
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
    friend bool askYesNo(const std::wstring&, bool, const std::wstring&);
    struct Answer {
        std::wstring title;
        std::wstring question;
        bool yes;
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

}  // namespace qz::wx
