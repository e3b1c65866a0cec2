// A PostgreSQL server that goes away during a session and comes back: the
// action that meets the loss says so in Russian and keeps the order in
// memory; the next action opens the connections anew and runs, so the
// unsaved order is then stored and the catalogue pages work again. A server
// restarted while the program was idle is met by the first action, which
// opens the connections anew and runs once more without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/shell/lost_connection_fixture.h"
#include "odbc/odbc_error.h"
#include "support/window_manager.h"
#include "wx/guarded_dispatch.h"

namespace qz::Tavrin::testing {
namespace {

TEST_F(LostConnectionShellTest, TheFirstActionAfterARestartTheProgramDidNotSeeRunsWithoutABox) {
    frame->SetSize(1000, 900);
    for (const Action& action : actions()) {
        SCOPED_TRACE(action.name);
        action.prepare();
        ASSERT_TRUE(boxes().empty()) << tools::toNarrow(boxes()[0]);
        messages.messages.clear();
        restart();
        action.run();
        EXPECT_TRUE(boxes().empty()) << tools::toNarrow(boxes()[0]);
        // A question of the action is asked once, not again by its second run.
        EXPECT_LE(questions(), 1u);
        EXPECT_FALSE(shell->data().isConnectionLost());
        action.check();
        messages.messages.clear();
    }
}

TEST_F(LostConnectionShellTest, AfterARestartTheProgramDidNotSeeWithTheServerStillDownEachActionShowsTheBoxOnce) {
    frame->SetSize(1000, 900);
    for (const Action& action : actions()) {
        SCOPED_TRACE(action.name);
        action.prepare();
        ASSERT_TRUE(boxes().empty()) << tools::toNarrow(boxes()[0]);
        halt();
        action.run();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0], lostText) << tools::toNarrow(boxes()[0]);
        messages.messages.clear();

        resume();
        action.run();  // the same action, now that the server is back
        EXPECT_TRUE(boxes().empty()) << tools::toNarrow(boxes()[0]);
        EXPECT_FALSE(shell->data().isConnectionLost());
        action.check();
        messages.messages.clear();
    }
}

TEST_F(LostConnectionShellTest, SaveAfterTheServerCameBackStoresTheOrderKeptInMemory) {
    frame->showPage(cmd::materials);  // a page with its query on the data connection
    ASSERT_NE(dynamic_cast<MaterialsPanel*>(frame->page()), nullptr);
    auto order = shell->getCurrentOrder();
    order->label = L"З-1";
    order->parts.emplace_back(cutting::makePartScheme(L"Д1", L"Дверь", false, 0.6, 0.4), 2);
    pressSave();
    ASSERT_TRUE(messages.messages.empty()) << tools::toNarrow(messages.messages[0].text);
    const std::int32_t key = order->getId();
    ASSERT_GT(key, 0);

    // Unsaved changes when the server goes away.
    order->label = L"З-2";
    order->parts.emplace_back(cutting::makePartScheme(L"П1", L"Полка", false, 0.8, 0.3), 4);
    halt();
    pressSave();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    const std::wstring& text = messages.messages[0].text;
    EXPECT_EQ(text, lostText) << tools::toNarrow(text);  // the driver's own words in the log only
    EXPECT_TRUE(shell->data().isConnectionLost());
    EXPECT_EQ(shell->getCurrentOrder(), order);
    EXPECT_EQ(order->label, L"З-2");
    EXPECT_EQ(order->parts.size(), 2u);
    EXPECT_EQ(order->getId(), key);

    // Still away: the next action tries again and says the same.
    pressSave();
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].text, lostText) << tools::toNarrow(messages.messages[1].text);

    resume();
    pressSave();
    ASSERT_EQ(messages.messages.size(), 2u) << tools::toNarrow(messages.messages.back().text);
    EXPECT_FALSE(shell->data().isConnectionLost());
    EXPECT_EQ(shell->getCurrentOrder(), order);
    // The page was made anew on the reopened connection.
    EXPECT_NE(dynamic_cast<MaterialsPanel*>(frame->page()), nullptr);

    auto reader = openConnection();
    const auto stored = loadFreshOn<pvn::OrderClass>(*reader, key);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->label, L"З-2");
    EXPECT_EQ(stored->parts.size(), 2u);

    // New objects draw keys from the key generator made on the reopened connection.
    auto next = std::make_shared<pvn::Order>();
    shell->data().setCurrentOrder(next);
    next->label = L"З-3";
    pressSave();
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_GT(next->getId(), key);

    clickSelectorItem(cmd::parts);
    EXPECT_EQ(messages.messages.size(), 2u) << tools::toNarrow(messages.messages.back().text);
    EXPECT_NE(dynamic_cast<PartsPanel*>(frame->page()), nullptr);
}

// "Раскроить все задания" first after a restart: the worker's stock query
// meets the dead connection; the run is made once more on the connection
// opened anew and cuts. With the server still away the box tells of the
// loss once and the title says the cut did not finish.
TEST_F(LostConnectionShellTest, CutAllTasksAfterARestartCutsOrSaysItDidNotFinish) {
    const auto board = storeStockedBoard(10).board;
    for (const bool serverBack : {true, false}) {
        SCOPED_TRACE(serverBack ? "restarted" : "still away");
        auto order = std::make_shared<pvn::Order>();
        order->label = L"З-5";
        order->parts.emplace_back(cutting::makePartScheme(L"Д1", L"Дверь", false, 0.6, 0.4), 4);
        order->parts.back().setMaterial(board);
        shell->data().setCurrentOrder(order);
        if (serverBack)
            restart();
        else
            halt();
        wxCommandEvent cut(wxEVT_MENU, cmd::cutAllTasks);
        cut.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(cut);
        wx::testing::settle();
        ASSERT_EQ(order->tasks.count(board), 1u);
        const auto& patterns = order->tasks.at(board)->patterns;
        const std::wstring title = frame->GetTitle().ToStdWstring();
        if (serverBack) {
            EXPECT_TRUE(boxes().empty()) << tools::toNarrow(boxes()[0]);
            EXPECT_FALSE(patterns.empty());
            EXPECT_NE(title.find(L"Раскрой завершен"), std::wstring::npos) << tools::toNarrow(title);
            EXPECT_FALSE(shell->data().isConnectionLost());
        } else {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0], lostText) << tools::toNarrow(boxes()[0]);
            EXPECT_TRUE(patterns.empty());
            EXPECT_NE(title.find(L"Раскрой не завершен"), std::wstring::npos) << tools::toNarrow(title);
            resume();
        }
        messages.messages.clear();
    }
}

// An action on the shown page after the loss is held back: the page cannot
// be made anew under its own event, so the reopening follows it.
TEST_F(LostConnectionShellTest, AnActionOfThePageReopensAfterIt) {
    frame->showPage(cmd::materials);
    auto* page = dynamic_cast<MaterialsPanel*>(frame->page());
    ASSERT_NE(page, nullptr);
    wxWeakRef<wxWindow> before = page;
    halt();
    pressSave();
    ASSERT_EQ(messages.messages.size(), 1u);
    resume();

    bool ran = false;
    page->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ran = true; }, wxID_HIGHEST + 1);
    wxCommandEvent click(wxEVT_BUTTON, wxID_HIGHEST + 1);
    click.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(before);  // not destroyed under its own event
    wx::testing::settle();
    wx::testing::yieldFor(50);
    EXPECT_FALSE(before);
    EXPECT_NE(dynamic_cast<MaterialsPanel*>(frame->page()), nullptr);
    EXPECT_FALSE(shell->data().isConnectionLost());
    EXPECT_EQ(messages.messages.size(), 1u);
}

// The box as the toolkit shows it, over the main frame. The screenshot run
// has no server: the error is that of connecting to a server that is not
// there, which is what a stopped server gives when the connections reopen.
class ToolkitBoxSink : public wx::IMessageSink {
public:
    explicit ToolkitBoxSink(wxWindow* parent) : parent_(parent), scope_(*this) {}
    void show(const std::wstring& title, const std::wstring& text, wx::MessageIcon) override {
        wxMessageDialog box(parent_, text, title, wxOK | wxICON_ERROR);
        box.ShowModal();
    }
    bool askYesNo(const std::wstring&, const std::wstring&, bool) override { return false; }

private:
    wxWindow* parent_;
    wx::ScopedMessageSink scope_;
};

class ScreenshotLostConnectionTest : public ShellTest {
protected:
    void SetUp() override {
        if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
        windowManager.emplace();  // the box with its title bar, as a user sees it
        ShellTest::SetUp();
    }
    std::optional<wx::testing::ScopedWindowManager> windowManager;
};

TEST_F(ScreenshotLostConnectionTest, ScreenshotLostConnectionBox) {
    frame->SetSize(900, 600);
    frame->Move(0, 0);
    shell->getCurrentOrder()->label = L"З-12";
    shell->setTitle(L"", false);
    wx::testing::yieldFor(200);
    // The frame with its title bar.
    const wxRect client = frame->GetScreenRect();
    const wxRect area(std::max(0, client.x - 8), std::max(0, client.y - 40), client.width + 16,
                      client.height + 48);
    const std::string path =
        std::string(std::getenv("QZ_SCREENSHOT_DIR")) + "/shell_lost_connection.png";
    bool shot = false;
    wxTheApp->CallAfter([&] {
        wx::testing::yieldFor(400);
        const std::string command = "import -window root -crop " + std::to_string(area.width) + "x" +
                                    std::to_string(area.height) + "+" + std::to_string(area.x) +
                                    "+" + std::to_string(area.y) + " '" + path + "'";
        shot = std::system(command.c_str()) == 0;
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    ToolkitBoxSink boxes(frame);
    wx::runGuarded([] {
        odbc::Connection away(
            L"Driver=PostgreSQL Unicode;Servername=/nonexistent/qz-server;Port=5432;"
            L"Database=tavrin;Username=tavrin;");
        away.connect();
    });
    EXPECT_TRUE(shot);
    odbc::clearConnectionLost();
}

}  // namespace
}  // namespace qz::Tavrin::testing
