#pragma once
// The main frame with every page of its selector supplied, as the program
// supplies them at start-up: the catalogues, the materials and sheet stock
// pages, the order parameters and content pages and the cut-map page.
#include "app/catalogues/catalogue_fixture.h"
#include "app/catalogues/materials_panel.h"
#include "app/catalogues/sheet_balance_panel.h"
#include "app/shell/command_rules.h"
#include "app/workspace/order_pages.h"
#include "app/workspace/order_task_panel.h"

namespace qz::Tavrin::testing {

class WorkspaceShellTest : public CataloguePagesShellTest {
protected:
    void addPages(PageMakers& makers) override {
        CataloguePagesShellTest::addPages(makers);
        addOrderPages(makers, *shell);
        addCutMapPage(makers, *shell);
    }
};

}  // namespace qz::Tavrin::testing
