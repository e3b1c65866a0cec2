// "Раскроить все задания" through the main frame: a run aborted from the
// progress dialog, a worker error shown once the worker has been joined, and
// a real run on a small order whose patterns are saved and read back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "app/core/shell/command_rules.h"
#include "app/ui/shell/progress_dialog.h"
#include "app/ui/shell/shell_fixture.h"
#include "cutting/fixtures.h"
#include "odbc/transaction.h"
#include "tools/process_monitor.h"

namespace qz::Tavrin::testing {
namespace {

namespace cmd = commands;
using namespace std::chrono_literals;

DrovanProgressDialog* shownProgressDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<DrovanProgressDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Runs action on the progress dialog once it is shown modally.
void whenProgressShows(std::function<void(DrovanProgressDialog&)> action, int tries = 300) {
    wxTheApp->CallAfter([action, tries] {
        if (DrovanProgressDialog* dialog = shownProgressDialog()) {
            action(*dialog);
        } else if (tries > 0) {
            wxMilliSleep(10);
            whenProgressShows(action, tries - 1);
        }
    });
}

class FrameRunTest : public ShellTest {
protected:
    void cutAllTasks() {
        wxCommandEvent event(wxEVT_MENU, cmd::cutAllTasks);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    void saveOrder() {
        wxCommandEvent event(wxEVT_MENU, cmd::saveOrder);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    template <class C>
    void store(std::shared_ptr<typename C::Type> object) {
        saveRecord<C>(shell->data(), std::move(object));
    }
};

TEST_F(FrameRunTest, ARunAbortedFromTheProgressDialog) {
    std::atomic<bool> sawStop{false};
    frame->setOptimisationJob([&](const std::shared_ptr<pvn::Order>&, const AlgorithmOptions&,
                                  tools::ProcessMonitor& monitor) {
        tools::StepProcess process(monitor);
        process.beginStep(1);
        // Runs until it is asked to stop, as the optimiser does.
        for (int i = 0; i < 3000 && !monitor.stopRequested; ++i) std::this_thread::sleep_for(5ms);
        sawStop = monitor.stopRequested.load();
        return std::wstring();
    });
    bool runFlagDuringRun = false;
    std::wstring dialogTitle;
    whenProgressShows([&](DrovanProgressDialog& dialog) {
        runFlagDuringRun = frame->runInProgress();
        dialogTitle = dialog.GetTitle().ToStdWstring();
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(escape);
    });
    cutAllTasks();
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(runFlagDuringRun);
    EXPECT_EQ(dialogTitle, L"Выполняется оптимизация...");
    EXPECT_FALSE(frame->runInProgress());
    EXPECT_EQ(frame->GetTitle(), L"Tavrin Pro -  - Раскрой завершен");
    EXPECT_EQ(shownProgressDialog(), nullptr);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(FrameRunTest, TheWorkersErrorIsShownAfterTheRun) {
    std::atomic<bool> workerDone{false};
    frame->setOptimisationJob([&](const std::shared_ptr<pvn::Order>&, const AlgorithmOptions&,
                                  tools::ProcessMonitor&) {
        workerDone = true;
        return std::wstring(L"Сбой оптимизатора");
    });
    cutAllTasks();
    EXPECT_TRUE(workerDone);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    EXPECT_EQ(messages.messages[0].text, L"Сбой оптимизатора");
    // A failed run does not say it is done.
    EXPECT_EQ(frame->GetTitle(), L"Tavrin Pro -  - Раскрой не завершен");
}

TEST_F(FrameRunTest, CutAllTasksFromTheMenuThenSaveStoresThePatterns) {
    auto board = storeStockedBoard(10).board;

    // The fixture order reaches the application through its order operations.
    auto fixture = shell->getCurrentOrder();
    fixture->label = L"З-1";
    fixture->parts.emplace_back(cutting::makePartScheme(L"Д1", L"Дверь", false, 0.6, 0.4), 6);
    fixture->parts.back().setMaterial(board);
    fixture->parts.emplace_back(cutting::makePartScheme(L"Д2", L"Полка", false, 0.8, 0.3), 4);
    fixture->parts.back().setMaterial(board);
    ASSERT_TRUE(shell->saveOrder());
    const std::int32_t key = fixture->getId();
    fixture.reset();
    shell->newOrder();  // the last reference: the order is read from its rows
    shell->openOrder(key);
    auto order = shell->getCurrentOrder();
    ASSERT_EQ(order->getId(), key);
    board = order->parts.at(0).material;
    order->rebuildTasks();

    frame->GetMenuBar()->UpdateMenus();
    ASSERT_TRUE(frame->GetMenuBar()->IsEnabled(cmd::cutAllTasks));
    cutAllTasks();
    ASSERT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    const auto& patterns = order->tasks.at(board)->patterns;
    ASSERT_FALSE(patterns.empty());
    EXPECT_TRUE(order->tasks.at(board)->partsBalance(false).empty());  // every part placed
    saveOrder();
    EXPECT_TRUE(messages.messages.empty());

    // Read back past the live objects.
    odbc_persistence::InputODBCSerializer reader(
        shell->getDataConnection(), std::make_shared<persistence::WeakControlledValueRegistry>(),
        nullptr);
    std::shared_ptr<pvn::Order> stored;
    odbc_persistence::loadValue(meta::SPClass<pvn::OrderClass>::instance(), reader, key, &stored);
    shell->getDataConnection().commit();
    ASSERT_NE(stored, order);
    ASSERT_EQ(stored->tasks.size(), 1u);
    const auto& storedPatterns = stored->tasks.begin()->second->patterns;
    ASSERT_EQ(storedPatterns.size(), patterns.size());
    for (std::size_t i = 0; i < patterns.size(); ++i)
        EXPECT_EQ(storedPatterns[i].quantity, patterns[i].quantity);
    EXPECT_TRUE(stored->tasks.begin()->second->partsBalance(false).empty());
}

// The run cuts the parts as the order has them now: a quantity raised after
// a task was cut is placed by the next "cut all", though no task page was
// shown in between; a task whose material no part uses any more goes.
TEST_F(FrameRunTest, CutAllTasksCutsThePartsAsTheOrderHasThemNow) {
    auto tool = cutting::testing::machine(0.004);
    auto format = cutting::testing::format(tool, 2.0, 1.5);
    auto board = pvn::testing::material(L"ЛДСП Бук");
    auto glass = pvn::testing::material(L"Стекло");
    store<cutting::ToolClass>(tool);
    for (const auto& material : {board, glass}) {
        store<pvn::MaterialClass>(material);
        auto stock = std::make_shared<pvn::SheetBalance>();
        stock->material = material;
        stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(format, 20);
        store<pvn::SheetBalanceClass>(stock);
    }

    auto order = shell->getCurrentOrder();
    order->parts.emplace_back(cutting::makePartScheme(L"Д1", L"Дверь", false, 0.6, 0.4), 2);
    order->parts.back().setMaterial(board);
    order->parts.emplace_back(cutting::makePartScheme(L"С1", L"Витрина", false, 0.5, 0.5), 1);
    order->parts.back().setMaterial(glass);
    // Parts just formed or imported, no task built yet: the command is offered.
    ASSERT_TRUE(order->tasks.empty());
    frame->GetMenuBar()->UpdateMenus();
    ASSERT_TRUE(frame->GetMenuBar()->IsEnabled(cmd::cutAllTasks));
    EXPECT_TRUE(order->tasks.empty());  // the update-UI pass builds nothing

    // The pieces the patterns of a material place, counted on the patterns
    // themselves, against the order's own quantities.
    auto placedPieces = [&](const std::shared_ptr<pvn::Material>& material) {
        int count = 0;
        for (const auto& batch : order->tasks.at(material)->patterns)
            for (const auto& parts : batch.pattern->partBatches()) count += batch.quantity * parts->quantity;
        return count;
    };
    cutAllTasks();
    ASSERT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    ASSERT_EQ(order->tasks.size(), 2u);
    EXPECT_EQ(placedPieces(board), 2);
    EXPECT_EQ(placedPieces(glass), 1);
    const auto firstPatterns = order->tasks.at(board)->patterns.size();

    // More doors; the glass part leaves the order.
    order->parts.at(0).setQuantity(5);
    order->parts.pop_back();
    cutAllTasks();
    ASSERT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    EXPECT_EQ(order->tasks.count(glass), 0u);
    ASSERT_EQ(order->tasks.size(), 1u);
    EXPECT_GE(order->tasks.at(board)->patterns.size(), firstPatterns);  // the first patterns stay
    EXPECT_EQ(placedPieces(board), 5);
    EXPECT_EQ(frame->GetTitle(), L"Tavrin Pro -  - Раскрой завершен");
}

}  // namespace
}  // namespace qz::Tavrin::testing
