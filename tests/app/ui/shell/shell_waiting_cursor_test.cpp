// A change of state that waits for another desktop's write of the order, as
// the user meets it under a window manager, on both databases. While the
// program waits for the lock it handles no event, so what the user sees then
// is what the X server shows: it is read from another thread on a
// connection of its own.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <climits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/core/orders/order_operations.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/orders/order_pages.h"
#include "app/ui/orders/order_parameters_panel.h"
#include "app/ui/shell/shell_fixture.h"
#include "app/ui/shell/toolkit_answers.h"
#include "odbc/data_holder.h"
#include "odbc/statement.h"
#include "support/screen_probe.h"
#include "support/screen_reads.h"
#include "support/window_manager.h"
#include "tools/text.h"
#include "tools/translation.h"
#include "wx/question_box.h"

namespace qz::Tavrin::testing {
namespace {

using Clock = std::chrono::steady_clock;
using wx::testing::CursorLook;
using wx::testing::ScreenPixels;
using wx::testing::ScreenProbe;

// Questions in the toolkit's box; the time the first box of an error came.
class TimedQuestions : public ToolkitQuestions {
public:
    void show(const std::wstring& title, const std::wstring& text, wx::MessageIcon icon) override {
        if (!firstBox) firstBox = Clock::now();
        ToolkitQuestions::show(title, text, icon);
    }
    std::optional<Clock::time_point> firstBox;
};

// Runs a function on a thread of its own, joined when the object ends.
class JoinedThread {
public:
    template <class Function>
    explicit JoinedThread(Function function) : thread_(std::move(function)) {}
    ~JoinedThread() { thread_.join(); }
    JoinedThread(const JoinedThread&) = delete;
    JoinedThread& operator=(const JoinedThread&) = delete;

private:
    std::thread thread_;
};

// What the screen showed while the action waited.
struct WaitView {
    bool turnedBusy = false;  // the pointer left on the box, within the limit
    CursorLook onBoxPlace;    // last read there
    CursorLook elsewhere;     // moved to another place of the frame
    bool boxShown = true;
    double boxPlaceChanged = 1;  // share of the box's place unlike the frame before the box
    Clock::time_point readUntil;
};

// Where the box stood, and what the frame showed before it came.
struct BoxPlace {
    wxRect place;  // the manager's frame of the box included
    ScreenPixels frameBefore;
    std::vector<wxRect> besides;  // parts of the frame that change meanwhile
};

// The reads of the thread beside the waiting user-interface thread, the
// pointer left where it answered the box: each has a deadline well inside
// the wait that the action is left.
WaitView readWhileWaiting(ScreenProbe& probe, const CursorLook& busy, const wxPoint& elsewhere, const BoxPlace& box,
                          const std::string& boxTitle) {
    WaitView view;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    do {
        view.onBoxPlace = probe.cursor();
        view.turnedBusy = view.onBoxPlace == busy;
        if (!view.turnedBusy) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (!view.turnedBusy && Clock::now() < deadline);
    probe.movePointer(elsewhere);  // also off the picture read next
    view.elsewhere = probe.cursor();
    // The pointer turns busy as the program starts to repaint, before the
    // manager has let go of the box and the frame has painted its place (late
    // on a busy machine); the lock's wait comes only after that.
    const auto repainted = Clock::now() + std::chrono::seconds(3);
    do {
        view.boxShown = probe.showsWindow(boxTitle);
        view.boxPlaceChanged =
            wx::testing::changedShare(box.frameBefore, probe.pixels(box.place), box.place, box.besides);
        if (view.boxShown || view.boxPlaceChanged >= 0.02) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while ((view.boxShown || view.boxPlaceChanged >= 0.02) && Clock::now() < repainted);
    view.readUntil = Clock::now();
    return view;
}

template <class Backend>
class WaitingActionTest : public BasicShellTest<Backend> {
protected:
    void SetUp() override {
        manager.emplace();
        ASSERT_TRUE(manager->running());
        BasicShellTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->frame->SetSize(1000, 800);
        ASSERT_TRUE(wx::testing::waitPlaced(this->frame));
    }
    void TearDown() override {
        BasicShellTest<Backend>::TearDown();
        manager.reset();
    }

    void addPages(PageMakers& makers) override { addOrderPages(makers, *this->shell); }

    // Another desktop inside its write of the order: the row written, not
    // committed, on a connection of its own.
    std::unique_ptr<odbc::Connection> holdOrderRow(std::int32_t key) {
        auto other = this->openConnection();
        auto id = std::make_shared<odbc::LongDataHolder>(L"id", domains::IntegerDomain(L"id", INT32_MIN, INT32_MAX));
        id->setValue(key);
        odbc::Statement write(*other);
        write.addParameter(id);
        write.setText(L"UPDATE Orders SET label = label WHERE id = ?id?");
        write.execute(true);
        return other;
    }

    std::optional<wx::testing::ScopedWindowManager> manager;
};

TYPED_TEST_SUITE(WaitingActionTest, Backends, BackendNames);

// «Отдан в производство» chosen with a key on «Реквизиты» and the question
// «Заказ будет сохранен. Продолжить?» answered «Да» with a key, the pointer
// resting on the box, while another desktop holds the order's row: as long
// as the program waits for the lock, the pointer where the box stood is the
// busy one, and so it is elsewhere over the frame; the box is gone from the
// screen and its place shows the frame again, also when the manager lets go
// of the box late. The wait ends with the concurrent-change box, nothing
// written, and the pointer is the arrow again.
TYPED_TEST(WaitingActionTest, WhileAStateChangeWaitsForALockTheFrameShowsTheBusyPointerAndNoQuestion) {
    auto order = this->shell->getCurrentOrder();
    order->label = L"З-7";
    ASSERT_TRUE(this->shell->saveOrder());
    this->frame->showPage(commands::orderParameters);
    auto* page = dynamic_cast<OrderParametersPanel*>(this->frame->page());
    ASSERT_NE(page, nullptr);

    ScreenProbe probe;
    ASSERT_TRUE(probe.ok());
    // A place of the page off the middle, where the box comes.
    const wxRect pageRect = page->GetScreenRect();
    const wxPoint elsewhere(pageRect.GetRight() - 30, pageRect.GetBottom() - 30);
    wx::testing::movePointer(elsewhere);
    wx::testing::yieldFor(100);
    const CursorLook arrow = probe.cursor();
    wxBeginBusyCursor();
    wx::testing::yieldFor(100);
    const CursorLook busy = probe.cursor();
    wxEndBusyCursor();
    wx::testing::yieldFor(100);
    ASSERT_NE(busy, arrow) << describe(arrow);
    ASSERT_EQ(probe.cursor(), arrow) << describe(probe.cursor());
    const std::string boxTitle = tools::toNarrow(tools::translate(L"Предупреждение"));

    struct Manager {
        const char* name;
        std::chrono::milliseconds heldBack;  // when the box is answered
    };
    const Manager managers[] = {{"a prompt manager", std::chrono::milliseconds(0)},
                                {"a manager held back", std::chrono::milliseconds(400)}};
    for (const Manager& manager : managers) {
        SCOPED_TRACE(manager.name);
        wx::testing::focusAndYield(page->stateChoice());
        wx::testing::movePointer(elsewhere);
        BoxPlace box;
        box.frameBefore = probe.wholeScreen();
        const auto inflated = [](wxRect rect) { return rect.Inflate(4, 4); };
        box.besides = {inflated(page->stateChoice()->GetScreenRect())};
        if (wxStatusBar* status = this->frame->GetStatusBar())
            box.besides.push_back(inflated(status->GetScreenRect()));

        const auto held = this->holdOrderRow(order->getId());
        TimedQuestions sink;
        std::optional<WaitView> view;
        std::optional<JoinedThread> reader;
        double boxShownChanged = 0;
        const DialogAnswer<wx::QuestionBox> yes([&](wx::QuestionBox& shown) {
            EXPECT_TRUE(wx::testing::waitPlaced(&shown));
            wx::testing::yieldFor(150);  // painted
            const auto framed = wx::testing::activeWindow();
            if (framed && framed->title == shown.GetTitle())
                box.place = framed->frame;
            else
                ADD_FAILURE() << "the active window is not the box";
            boxShownChanged =
                wx::testing::changedShare(box.frameBefore, probe.pixels(box.place), box.place, box.besides);
            wx::testing::movePointer(box.place.GetPosition() + wxSize(box.place.width / 2, box.place.height / 3));
            wx::testing::focusAndYield(shown.FindWindow(wxID_YES));
            reader.emplace([&] { view = readWhileWaiting(probe, busy, elsewhere, box, boxTitle); });
            if (manager.heldBack.count() > 0) EXPECT_TRUE(this->manager->holdBack(manager.heldBack));
            wxUIActionSimulator().Char(WXK_RETURN);
        });
        // From a loop, as the program's main loop runs a user's action.
        wxUIActionSimulator().Char(WXK_DOWN);
        wx::testing::runLoopUntil([&] { return sink.firstBox.has_value(); }, 40000);
        wx::testing::settle();
        reader.reset();
        held->rollback();

        EXPECT_EQ(yes.answered, 1);
        EXPECT_EQ(sink.asked, std::vector<std::wstring>{L"Заказ будет сохранен. Продолжить?"});
        ASSERT_EQ(sink.boxes, std::vector<std::wstring>{tools::translate(concurrentChangeText)});
        ASSERT_TRUE(view.has_value());
        EXPECT_LT(view->readUntil, *sink.firstBox) << "the wait ended before the screen was read";
        EXPECT_TRUE(view->turnedBusy) << "the pointer where the box stood: " << describe(view->onBoxPlace)
                                      << ", busy is " << describe(busy);
        EXPECT_EQ(view->elsewhere, busy) << describe(view->elsewhere);
        EXPECT_FALSE(view->boxShown);
        EXPECT_GT(boxShownChanged, 0.1) << "the box did not show where it was looked for";
        EXPECT_LT(view->boxPlaceChanged, 0.02) << "the answered box is still painted";
        // Nothing written; the arrow once the program handles events again.
        EXPECT_EQ(order->getState(), pvn::waiting);
        EXPECT_EQ(this->column(L"SELECT state FROM Orders"), std::vector<std::wstring>{L"0"});
        EXPECT_TRUE(wx::testing::waitUntil([&] { return probe.cursor() == arrow; })) << describe(probe.cursor());
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
