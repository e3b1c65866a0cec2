#pragma once
// The lost-connection shell under a window manager, as a user meets it after
// a server restart, with the toolkit's answers (toolkit_answers.h) and the
// commands of the frame's menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/imports/part_imports.h"
#include "app/ui/orders/orders_dialog.h"
#include "app/ui/shell/lost_connection_fixture.h"
#include "app/ui/shell/toolkit_answers.h"
#include "support/window_manager.h"
#include "wx/message_sink.h"

namespace qz::Tavrin::testing {

class LostConnectionDialogTest : public LostConnectionShellTest {
protected:
    void SetUp() override {
        manager.emplace();
        ASSERT_TRUE(manager->running());
        LostConnectionShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frame->SetSize(1000, 800);
        ASSERT_TRUE(wx::testing::waitPlaced(frame));
    }
    void TearDown() override {
        LostConnectionShellTest::TearDown();
        manager.reset();
    }

    void addPages(PageMakers& pages) override {
        LostConnectionShellTest::addPages(pages);
        AppContext& context = *shell;
        pages.chooseOrder = [&context] { return chooseOrderToOpen(context); };
        installPartImports(context);
    }

    void menuCommand(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        wx::testing::settle();
    }

    // The server restarted unseen, or stopped, before the user's action.
    void loseServer(bool comesBack) {
        if (comesBack)
            restart();
        else
            halt();
    }

    // An order of the database with one part, to open.
    std::int32_t storeOrder(const std::wstring& label) {
        auto order = std::make_shared<pvn::Order>();
        order->label = label;
        saveRecord<pvn::OrderClass>(shell->data(), order);
        return order->getId();
    }

    std::optional<wx::testing::ScopedWindowManager> manager;
};

}  // namespace qz::Tavrin::testing
