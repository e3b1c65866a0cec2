/*
 * Checks how thrown exceptions turn into the text a user sees, and that an event loop survives
 * them. The first case feeds captured exceptions straight to errorTextOf, and the second runs
 * throwing code through runGuarded. The others queue failing work on real wx loops, main and
 * modal, then read a RecordingMessageSink created before the loop starts. Because only a later
 * queued step ends each loop, reaching the assertions already shows that the loop went on after
 * the error.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <stdexcept>
#include <string>

#include "odbc/connection.h"
#include "odbc/handle.h"
#include "odbc/odbc_error.h"
#include "support/recording_message_sink.h"
#include "support/wx_test.h"
#include "wx/dialog_base.h"
#include "wx/guarded_dispatch.h"

namespace qz::wx {
namespace {

using testing::RecordingMessageSink;
using testing::yieldFor;

// The returned pointer keeps the exception alive after the catch block, so it can be examined
// later. It is null when thrower returns normally.
std::exception_ptr capture(const std::function<void()>& thrower) {
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(GuardedDispatch, TextOfEachKindOfError) {
    // A driver manager error: no such data source.
    const auto database = capture([] {
        odbc::Connection connection(L"DSN=qz_no_such_source_h15");
        connection.connect();
    });
    // Rethrowing a null exception_ptr is undefined, so the case stops here if connecting threw
    // nothing.
    ASSERT_TRUE(database);
    try {
        std::rethrow_exception(database);
    } catch (const odbc::odbc_error& e) {
        // Rules out the fallback to the message, so the next comparison really tests the
        // diagnostics text.
        ASSERT_FALSE(e.getDiagnostics().empty());
        EXPECT_EQ(errorTextOf(database), e.getDiagnostics());
    }
    // A handle without diagnostic records: the message stands in.
    const odbc::Handle environment(SQL_HANDLE_ENV, odbc::Handle::null());
    EXPECT_EQ(errorTextOf(capture([&] { throw odbc::odbc_error(environment, "Нет связи"); })),
              L"Нет связи");
    EXPECT_EQ(errorTextOf(capture([] { throw std::runtime_error("Деление на ноль"); })),
              L"Деление на ноль");
    // An int has no what() to read, so the fixed text is expected.
    EXPECT_EQ(errorTextOf(capture([] { throw 42; })), L"Неизвестная ошибка");
}

TEST(GuardedDispatch, RunGuardedShowsTheErrorAndGoesOn) {
    RecordingMessageSink sink;
    EXPECT_TRUE(runGuarded([] {}));
    EXPECT_FALSE(runGuarded([] { throw std::logic_error("Сбой"); }));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].title, L"Ошибка");
    EXPECT_EQ(sink.messages[0].text, L"Сбой");
}

// A frame whose handlers throw: one from the event table, one bound lambda.
class ThrowingFrame : public wxFrame {
public:
    ThrowingFrame() : wxFrame(nullptr, wxID_ANY, "guard") {
        // The count goes up before the throw, so handled shows that a handler ran even when it
        // failed.
        Bind(wxEVT_MENU, [this](wxCommandEvent&) {
            ++handled;
            throw std::runtime_error("Ошибка в обработчике");
        }, idLambda);
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++handled; }, idQuiet);
    }
    static constexpr int idTable = 4097, idLambda = 4098, idQuiet = 4099;
    int handled = 0;

private:
    void onTable(wxCommandEvent&) {
        ++handled;
        throw 7;  // no standard exception
    }
    wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(ThrowingFrame, wxFrame)
    EVT_MENU(ThrowingFrame::idTable, ThrowingFrame::onTable)
wxEND_EVENT_TABLE()

void post(wxEvtHandler* target, int id) { wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, id)); }

TEST(GuardedDispatch, HandlerErrorsInTheMainLoopAreShownAndTheLoopGoesOn) {
    RecordingMessageSink sink;
    auto* frame = new ThrowingFrame;
    wxGUIEventLoop loop;
    // These events are only queued here and run once the loop starts, in the order posted.
    post(frame, ThrowingFrame::idLambda);
    post(frame, ThrowingFrame::idTable);
    post(frame, ThrowingFrame::idQuiet);  // still handled after the errors
    // Queued behind the three events on the same handler, so the loop exits after them: three
    // handled, two of them with a message.
    frame->CallAfter([&loop] { loop.Exit(0); });
    loop.Run();

    EXPECT_EQ(frame->handled, 3);
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].title, L"Ошибка");
    EXPECT_EQ(sink.messages[0].text, L"Ошибка в обработчике");
    EXPECT_EQ(sink.messages[1].text, L"Неизвестная ошибка");
    // A top-level window is deleted later, not inside Destroy, so the yield gives wx time to do
    // it.
    frame->Destroy();
    yieldFor(10);
}

TEST(GuardedDispatch, DeferredCallErrorIsShownAndTheLoopGoesOn) {
    RecordingMessageSink sink;
    auto* frame = new ThrowingFrame;
    wxGUIEventLoop loop;
    bool after = false;
    frame->CallAfter([] { throw std::runtime_error("Ошибка отложенного вызова"); });
    // Nothing else ends this loop, so if the earlier throw discarded the rest of the queue, Run
    // would not return.
    frame->CallAfter([&] {
        after = true;
        loop.Exit(0);
    });
    loop.Run();
    EXPECT_TRUE(after);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"Ошибка отложенного вызова");
    frame->Destroy();
    yieldFor(10);
}

TEST(GuardedDispatch, HandlerErrorInAModalDialogLeavesTheDialogOpen) {
    RecordingMessageSink sink;
    Dialog dialog(L"Проверка");
    auto* failing = new wxButton(&dialog, 4100, L"Сбой");
    new wxButton(&dialog, wxID_CANCEL, L"Отмена", wxPoint(0, 40));
    bool stillOpenAfterError = false;
    failing->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { throw std::runtime_error("Сбой в диалоге"); });
    // Queued before ShowModal, so it runs inside the modal loop.
    dialog.CallAfter([&] {
        wxCommandEvent click(wxEVT_BUTTON, 4100);
        click.SetEventObject(failing);
        // Queued, not processed on the spot, so the error arises in the loop's own dispatch. The
        // queue takes ownership of a heap event, hence the clone of the local one.
        wxQueueEvent(failing, click.Clone());
        dialog.CallAfter([&] {
            // Read before EndModal, which would itself make IsModal false.
            stillOpenAfterError = dialog.IsModal();
            dialog.EndModal(wxID_CANCEL);
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(stillOpenAfterError);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"Сбой в диалоге");
}

}  // namespace
}  // namespace qz::wx
