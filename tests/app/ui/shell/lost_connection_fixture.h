#pragma once
// The application shell on the tests' PostgreSQL cluster, whose server a
// case stops and starts while the program holds its connections: the
// cluster's functions, the user's actions that first meet the database after
// a pause, and what the program showed. The cases run apart, while no other
// test uses the cluster (app_ui_tests_alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/choice.h>

#include "app/core/reports/report_fixtures.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/parts_panel.h"
#include "app/ui/orders/order_parameters_panel.h"
#include "app/ui/reports/report_panel.h"
#include "app/ui/shell/shell_fixture.h"
#include "odbc/odbc_error.h"
#include "support/source_folder.h"
#include "wx/flat_button.h"

namespace qz::Tavrin::testing {

namespace cmd = commands;

// The whole of the lost-connection box: the driver's words go to the log.
inline const std::wstring lostText =
    L"Соединение с базой данных потеряно. Действие можно повторить, когда сервер базы данных "
    L"снова будет доступен.";

// Runs a function of scripts/postgres.sh on the tests' cluster.
inline void cluster(const char* function) {
    const std::string command = "bash -c '. \"" + (qz::testing::sourceTree() / "scripts/postgres.sh").string() +
                                "\" && " + function + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class LostConnectionShellTest : public BasicShellTest<PostgresBackend> {
protected:
    void SetUp() override {
        installScratchSettings();
        BasicShellTest<PostgresBackend>::SetUp();
    }

    void addPages(PageMakers& pages) override {
        AppContext& context = *shell;
        pages.pages[cmd::materials] = [&context](wxWindow* parent) {
            return new MaterialsPanel(parent, false, context);
        };
        pages.pages[cmd::parts] = [&context](wxWindow* parent) { return new PartsPanel(parent, false, context); };
        pages.pages[cmd::orderParameters] = [&context](wxWindow* parent) {
            return new OrderParametersPanel(parent, context);
        };
        addReportPages(pages, context);
    }

    void beforeFrame() override {
        shell->getReportList().load(shippedReportFolder(), L"reports.xml");
    }

    void TearDown() override {
        if (serverHalted) cluster("resume_postgres_server");
        // The test's own connection was ended with the server.
        if (connection) {
            try {
                connection->disconnect();
            } catch (const odbc::odbc_error&) {
            }
        }
        BasicShellTest<PostgresBackend>::TearDown();
        odbc::clearConnectionLost();
    }

    void halt() {
        cluster("halt_postgres_server");
        serverHalted = true;
    }
    void resume() {
        cluster("resume_postgres_server");
        serverHalted = false;
    }
    // Stopped and started while the program holds its connections and has
    // seen no error: they are dead, and it does not know.
    void restart() {
        halt();
        resume();
        ASSERT_FALSE(shell->data().isConnectionLost());
    }

    // The boxes shown, questions aside.
    std::vector<std::wstring> boxes() const {
        std::vector<std::wstring> shown;
        for (const auto& message : messages.messages)
            if (!message.question) shown.push_back(message.text);
        return shown;
    }
    std::size_t questions() const {
        return std::count_if(messages.messages.begin(), messages.messages.end(),
                             [](const auto& message) { return message.question; });
    }

    // Ctrl+S to the frame, as the user presses it.
    void pressSave() {
        wx::testing::focusAndYield(frame->selector());
        wx::testing::pressKey('S', wxMOD_CONTROL);
        wx::testing::settle();
    }

    // A click on the selector's button of a page.
    void clickSelectorItem(int itemId) {
        auto* button = dynamic_cast<wx::FlatButton*>(frame->selector()->FindWindow(itemId));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsShownOnScreen());
        wx::testing::clickWithMouse(button, wxPoint(10, 8));
    }

    // The next state chosen with the keyboard in the state list of "Реквизиты".
    void chooseNextState() {
        auto* page = dynamic_cast<OrderParametersPanel*>(frame->page());
        ASSERT_NE(page, nullptr);
        wx::testing::focusAndYield(page->stateChoice());
        wx::testing::pressKey(WXK_DOWN);
        wx::testing::settle();
        // Leaves the list, so that it shows the order's state again.
        wx::testing::focusAndYield(frame->selector());
    }

    std::int32_t storedState(std::int32_t key) {
        auto reader = openConnection();
        const auto stored = loadFreshOn<pvn::OrderClass>(*reader, key);
        return stored ? stored->getState() : -1;
    }

    std::wstring storedLabel(std::int32_t key) {
        auto reader = openConnection();
        const auto stored = loadFreshOn<pvn::OrderClass>(*reader, key);
        return stored ? stored->label : std::wstring();
    }

    // The selector item of the first shipped report.
    static int reportItem() { return *cmd::reportItemId(0); }

    // What one user action does and how to tell that it worked.
    struct Action {
        const char* name;
        std::function<void()> prepare;  // while the server is up
        std::function<void()> run;      // as the user does it
        std::function<void()> check;    // it worked
    };

    // The four actions of a user that first meet the database after a pause.
    std::vector<Action> actions() {
        std::vector<Action> all;
        all.push_back({"selector click",
                       [this] { frame->showPage(cmd::materials); },
                       [this] { clickSelectorItem(cmd::parts); },
                       [this] { EXPECT_NE(dynamic_cast<PartsPanel*>(frame->page()), nullptr); }});
        all.push_back({"Ctrl+S",
                       [this] {
                           frame->showPage(cmd::materials);
                           auto order = std::make_shared<pvn::Order>();
                           order->label = L"З-1";
                           shell->data().setCurrentOrder(order);
                           pressSave();
                           ASSERT_GT(order->getId(), 0);
                           order->label = L"З-1 изменен";
                       },
                       [this] { pressSave(); },
                       [this] {
                           const auto order = shell->getCurrentOrder();
                           EXPECT_EQ(storedLabel(order->getId()), L"З-1 изменен");
                           // The page was made anew around the reopening.
                           EXPECT_NE(dynamic_cast<MaterialsPanel*>(frame->page()), nullptr);
                       }});
        all.push_back({"state change",
                       [this] {
                           auto order = std::make_shared<pvn::Order>();
                           order->label = L"З-2";
                           shell->data().setCurrentOrder(order);
                           frame->showPage(cmd::orderParameters);
                       },
                       [this] { chooseNextState(); },
                       [this] {
                           const auto order = shell->getCurrentOrder();
                           EXPECT_EQ(order->getState(), pvn::inProduction);
                           EXPECT_EQ(storedState(order->getId()), pvn::inProduction);
                       }});
        all.push_back({"report page",
                       [this] {
                           // Not saved: the report's run draws keys for it.
                           shell->data().setCurrentOrder(cabinet.order);
                           frame->showPage(cmd::materials);
                       },
                       [this] { clickSelectorItem(reportItem()); },
                       [this] {
                           auto* page = dynamic_cast<ReportPanel*>(frame->page());
                           ASSERT_NE(page, nullptr);
                           // The report of the order, not an error page.
                           EXPECT_NE(page->html().Find(wxString(L"З-2026/117")), wxNOT_FOUND);
                           EXPECT_EQ(page->html().Find(wxString(L"Невозможно")), wxNOT_FOUND);
                       }});
        return all;
    }

    bool serverHalted = false;
    CabinetOrder cabinet;
};

}  // namespace qz::Tavrin::testing
