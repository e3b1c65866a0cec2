// The dispatch's action gate: asked before menu commands and buttons only,
// it may hold an action back; a gate that throws is shown and holds it back.
// An action that met a lost connection before it wrote anything runs once
// more when the connection could be made anew, its errors held back until
// then and its questions not asked twice.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/recording_message_sink.h"
#include "wx/guarded_dispatch.h"

namespace qz::wx {
namespace {

class CountingFrame : public wxFrame {
public:
    CountingFrame() : wxFrame(nullptr, wxID_ANY, "gate") {
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++handled; }, idBound);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++handled; });
        Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++handled; });
    }
    void onTable(wxCommandEvent&) { ++handled; }
    static constexpr int idTable = 4200, idBound = 4201;
    int handled = 0;
    wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(CountingFrame, wxFrame)
    EVT_MENU(CountingFrame::idTable, CountingFrame::onTable)
wxEND_EVENT_TABLE()

struct ScopedGate {
    explicit ScopedGate(ActionGate gate) { setActionGate(std::move(gate)); }
    ~ScopedGate() { setActionGate(nullptr); }
};

void send(wxFrame* frame, wxEventType type, int id) {
    wxCommandEvent event(type, id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

TEST(ActionGate, MenuCommandsAndButtonsWaitForTheGate) {
    testing::RecordingMessageSink sink;
    auto* frame = new CountingFrame;
    enum class Verdict { run, holdBack, fail } verdict = Verdict::run;
    std::vector<wxEventType> asked;
    ScopedGate gate([&](wxEvent& event, wxEvtHandler* handler) {
        EXPECT_EQ(handler, frame);
        asked.push_back(event.GetEventType());
        if (verdict == Verdict::fail) throw std::runtime_error("Сервер недоступен");
        return verdict == Verdict::run;
    });
    const struct {
        Verdict verdict;
        int handled;  // of the four events below
        std::size_t boxes;
    } cases[] = {{Verdict::run, 4, 0}, {Verdict::holdBack, 1, 0}, {Verdict::fail, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.verdict));
        verdict = c.verdict;
        frame->handled = 0;
        asked.clear();
        sink.messages.clear();
        send(frame, wxEVT_MENU, CountingFrame::idTable);  // event table
        send(frame, wxEVT_MENU, CountingFrame::idBound);  // bound functor
        send(frame, wxEVT_BUTTON, wxID_ANY);
        send(frame, wxEVT_TEXT, wxID_ANY);  // typing is no action: never asked
        EXPECT_EQ(frame->handled, c.handled);
        EXPECT_EQ(asked, (std::vector<wxEventType>{wxEVT_MENU, wxEVT_MENU, wxEVT_BUTTON}));
        ASSERT_EQ(sink.messages.size(), c.boxes);
        for (const auto& box : sink.messages) EXPECT_EQ(box.text, L"Сервер недоступен");
    }
    frame->Destroy();
}

// What the program tells the dispatch, set by the test's handler.
class FakeRepeat : public IActionRepeat {
public:
    enum class Prepare { reopens, cannotHere, serverAway, afterTheEvent };

    FakeRepeat() { setActionRepeat(this); }
    ~FakeRepeat() override { setActionRepeat(nullptr); }

    std::uint64_t writeMark() const override { return writes; }
    bool mayRepeat(std::uint64_t mark) const override { return lost && writes == mark; }
    RepeatPlace prepareRepeat(wxEvent&, wxEvtHandler*) override {
        ++prepared;
        if (prepare == Prepare::serverAway) throw std::runtime_error("Сервер недоступен");
        if (prepare == Prepare::cannotHere) return RepeatPlace::none;
        if (prepare == Prepare::afterTheEvent) return RepeatPlace::after;
        lost = false;
        return RepeatPlace::here;
    }
    void repeatLater(std::shared_ptr<LaterRepeat> repeat) override { later.push_back(std::move(repeat)); }

    std::uint64_t writes = 0;
    bool lost = false;
    Prepare prepare = Prepare::reopens;
    int prepared = 0;
    std::vector<std::shared_ptr<LaterRepeat>> later;
};

TEST(ActionRepeat, AnActionThatMetALostConnectionBeforeWritingRunsOnceMore) {
    using Prepare = FakeRepeat::Prepare;
    enum class Failure { lostConnection, lostAfterAWrite, lostAfterADialog, otherError };
    const struct Case {
        const char* name;
        Failure failure;
        bool shownByHandler;  // caught and shown by the handler, not left to escape
        Prepare prepare;
        int runs;
        std::vector<std::wstring> boxes;
        int prepared;
    } cases[] = {
        {"repeated", Failure::lostConnection, false, Prepare::reopens, 2, {}, 1},
        {"repeated, shown by the handler", Failure::lostConnection, true, Prepare::reopens, 2, {}, 1},
        {"written before the loss", Failure::lostAfterAWrite, false, Prepare::reopens, 1,
         {L"Соединение потеряно"}, 0},
        {"after a dialog of its own", Failure::lostAfterADialog, true, Prepare::reopens, 1,
         {L"Соединение потеряно"}, 0},
        {"server still away", Failure::lostConnection, true, Prepare::serverAway, 1,
         {L"Сервер недоступен"}, 1},
        {"cannot run again where it stands", Failure::lostConnection, false, Prepare::cannotHere, 1,
         {L"Соединение потеряно"}, 1},
        {"another error", Failure::otherError, false, Prepare::reopens, 1, {L"Ключ занят"}, 0},
    };
    testing::RecordingMessageSink sink;
    FakeRepeat repeat;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "repeat");
    const Case* current = nullptr;
    int runs = 0;
    std::vector<bool> answers;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        ++runs;
        answers.push_back(askYesNo(L"Продолжить?", true));
        if (runs > 1) return;
        const auto fail = [&] {
            switch (current->failure) {
                case Failure::otherError: throw std::runtime_error("Ключ занят");
                case Failure::lostAfterAWrite: ++repeat.writes; break;
                case Failure::lostAfterADialog: {
                    wxDialog dialog(frame, wxID_ANY, "dialog");
                    dialog.CallAfter([&dialog] { dialog.EndModal(wxID_OK); });
                    dialog.ShowModal();
                    break;
                }
                case Failure::lostConnection: break;
            }
            repeat.lost = true;
            throw std::runtime_error("Соединение потеряно");
        };
        if (!current->shownByHandler) fail();
        try {
            fail();
        } catch (...) {
            showCurrentException();
        }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        runs = 0;
        answers.clear();
        sink.messages.clear();
        sink.answers = {false};  // No, then Yes for any question asked after
        repeat.lost = false;
        repeat.prepared = 0;
        repeat.prepare = c.prepare;
        send(frame, wxEVT_MENU, wxID_ANY);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(repeat.prepared, c.prepared);
        std::vector<std::wstring> boxes;
        int questions = 0;
        for (const auto& message : sink.messages) {
            if (message.question)
                ++questions;
            else
                boxes.push_back(message.text);
        }
        EXPECT_EQ(boxes, c.boxes);
        // The second run is told the first answer without asking again.
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(answers, std::vector<bool>(c.runs, false));
    }
    frame->Destroy();
}

// A question in the toolkit's own box and a dialog whose result is written
// down run loops of their own, yet leave the action free to run once more:
// the second run is told the same without either being shown again. A
// dialog that is not written down still keeps the action from a second run.
TEST(ActionRepeat, AToolkitQuestionOrARecordedDialogLetsTheActionRunAgainUnasked) {
    enum class Asked { toolkitQuestion, recordedDialog, unrecordedDialog };
    const struct Case {
        const char* name;
        Asked asked;
        int runs;
        std::size_t boxes;
    } cases[] = {{"toolkit question", Asked::toolkitQuestion, 2, 0},
                 {"recorded dialog", Asked::recordedDialog, 2, 0},
                 {"dialog not written down", Asked::unrecordedDialog, 1, 1}};
    testing::RecordingMessageSink errors;
    FakeRepeat repeat;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "repeat");
    const Case* current = nullptr;
    int runs = 0, shown = 0;
    std::vector<int> given;
    // The dialog shown is ended from its loop: No the first time, OK after.
    const auto endShownDialog = [&] {
        wxTheApp->CallAfter([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                    ++shown;
                    dialog->EndModal(shown == 1 ? wxID_NO : wxID_OK);
                }
        });
    };
    const auto showDialog = [&] {
        wxDialog dialog(frame, wxID_ANY, "dialog");
        endShownDialog();
        return dialog.ShowModal();
    };
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        ++runs;
        switch (current->asked) {
            case Asked::toolkitQuestion: {
                const ScopedMessageSink toolkit(toolkitMessageSink());
                endShownDialog();
                given.push_back(askYesNo(L"Продолжить?", true) ? wxID_YES : wxID_NO);
                break;
            }
            case Asked::recordedDialog:
                given.push_back(askRecorded<int>(L"dialog", showDialog));
                break;
            case Asked::unrecordedDialog:
                given.push_back(showDialog());
                break;
        }
        if (runs > 1) return;
        repeat.lost = true;
        throw std::runtime_error("Соединение потеряно");
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        runs = shown = 0;
        given.clear();
        errors.messages.clear();
        repeat.lost = false;
        send(frame, wxEVT_MENU, wxID_ANY);
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(given, std::vector<int>(c.runs, wxID_NO));
        EXPECT_EQ(errors.messages.size(), c.boxes);
    }
    frame->Destroy();
}

// A repeated action that asks something it did not ask the first time is
// asked: only the same questions in the same order are answered for it.
TEST(ActionRepeat, OnlyTheQuestionsOfTheFirstRunAreAnsweredForTheSecond) {
    testing::RecordingMessageSink sink;
    FakeRepeat repeat;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "repeat");
    int runs = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        ++runs;
        askYesNo(runs == 1 ? L"Сохранить?" : L"Заменить?", true);
        askYesNo(L"Продолжить?", true);
        if (runs > 1) return;
        repeat.lost = true;
        throw std::runtime_error("Соединение потеряно");
    });
    send(frame, wxEVT_MENU, wxID_ANY);
    EXPECT_EQ(runs, 2);
    std::vector<std::wstring> asked;
    for (const auto& message : sink.messages) asked.push_back(message.text);
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"Сохранить?", L"Продолжить?", L"Заменить?",
                                                L"Продолжить?"}));
    frame->Destroy();
}

// A command of a window that has to be made anew before the connection can
// be: its errors stay held, and its second run is sent from the window made
// in its place, the first run's answers given; that run's errors are shown
// at once, and no third run is asked for. When no second run can be made
// the held errors are shown.
TEST(ActionRepeat, ACommandOfAWindowMadeAnewRunsOnceMoreFromTheWindowInItsPlace) {
    enum class Then { runFromTheNewWindow, failAgain, showHeld };
    const struct Case {
        const char* name;
        Then then;
        int runs;
        std::vector<std::wstring> boxes;
    } cases[] = {{"run from the new window", Then::runFromTheNewWindow, 2, {}},
                 {"second run fails too", Then::failAgain, 2, {L"Соединение потеряно"}},
                 {"no new window", Then::showHeld, 1, {L"Соединение потеряно"}}};
    testing::RecordingMessageSink sink;
    FakeRepeat repeat;
    repeat.prepare = FakeRepeat::Prepare::afterTheEvent;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "repeat");
    const Case* current = nullptr;
    std::vector<std::pair<wxWindow*, bool>> runs;  // the window run in, the answer given
    const auto makePage = [&] {
        auto* page = new wxPanel(frame);
        auto* tool = new wxPanel(page);
        page->Bind(wxEVT_MENU, [&, page, tool](wxCommandEvent& event) {
            EXPECT_EQ(event.GetEventObject(), tool);
            EXPECT_EQ(event.GetInt(), 7);
            runs.emplace_back(page, askYesNo(L"Удалить?", false));
            if (runs.size() > 1 && current->then != Then::failAgain) return;
            repeat.lost = true;
            throw std::runtime_error("Соединение потеряно");
        }, 4300);
        return page;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        runs.clear();
        sink.messages.clear();
        sink.answers = {false};
        repeat.lost = false;
        repeat.later.clear();
        wxWindow* first = makePage();
        wxCommandEvent command(wxEVT_MENU, 4300);
        command.SetInt(7);
        command.SetEventObject(first->GetChildren().front());
        first->GetChildren().front()->HandleWindowEvent(command);
        ASSERT_EQ(repeat.later.size(), 1u);
        EXPECT_EQ(repeat.later[0]->source(), first->GetChildren().front());
        EXPECT_EQ(sink.messages.size(), 1u);  // the question; the error held
        delete first;  // made anew, as a page is around the reopening
        EXPECT_EQ(repeat.later[0]->source(), nullptr);
        wxWindow* second = c.then == Then::showHeld ? nullptr : makePage();
        if (second)
            repeat.later[0]->runFrom(*second->GetChildren().front());
        else
            repeat.later[0]->showHeld();
        ASSERT_EQ(static_cast<int>(runs.size()), c.runs);
        if (second) EXPECT_EQ(runs[1], std::make_pair(second, false));  // answered as the first time
        std::vector<std::wstring> boxes;
        for (const auto& message : sink.messages)
            if (!message.question) boxes.push_back(message.text);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(sink.messages.size() - boxes.size(), 1u);  // asked once
        EXPECT_EQ(repeat.later.size(), 1u);
        delete second;
    }
    frame->Destroy();
}

}  // namespace
}  // namespace qz::wx
