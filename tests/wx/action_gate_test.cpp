// The dispatch's action gate: asked before menu commands and buttons only,
// it may hold an action back; a gate that throws is shown and holds it back.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <stdexcept>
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

}  // namespace
}  // namespace qz::wx
