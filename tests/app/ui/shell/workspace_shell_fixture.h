#pragma once
// The main frame with every page of its selector supplied, as the program
// supplies them at start-up: the catalogue pages, the order parameters and
// content pages and the cut-map page.
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/catalogue_pages.h"
#include "app/ui/cut_map/order_task_panel.h"
#include "app/ui/orders/order_pages.h"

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
