#pragma once
// The «Листы» page in the main frame under a window manager, on a fresh
// database of each backend: a stock record stored in its root folder, and a
// row opened as a user opens it (a click, then Enter).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/shell/managed_shell_fixture.h"
#include "cutting/fixtures.h"
#include "pvn/fixtures.h"

namespace qz::Tavrin::testing {

template <class Backend>
class SheetStockPageTest : public ManagedShellTest<Backend> {
protected:
    void SetUp() override {
        ManagedShellTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->frame->showPage(commands::sheets);
        ASSERT_NE(page(), nullptr);
    }

    void addPages(PageMakers& pages) override { addCataloguePages(pages, *this->shell); }

    SheetBalancePanel* page() const { return dynamic_cast<SheetBalancePanel*>(this->frame->page()); }

    // Sheets of the format, its machine and the board «ЛДСП Бук» stored; the
    // format in the page's root folder. The page shows them once refreshed.
    std::shared_ptr<pvn::SheetBalance> storeStock(const std::shared_ptr<cutting::SheetScheme>& format,
                                                  std::int32_t sheets) {
        format->rubricId = static_cast<std::int32_t>(page()->getTree()->getRootRubric()->getId());
        auto record = std::make_shared<pvn::SheetBalance>();
        record->material = pvn::testing::material(L"ЛДСП Бук");
        record->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(format, sheets);
        saveRecord<cutting::ToolClass>(this->shell->data(), format->cutPolicy->tool);
        saveRecord<pvn::MaterialClass>(this->shell->data(), record->material);
        saveRecord<pvn::SheetBalanceClass>(this->shell->data(), record);
        return record;
    }

    std::shared_ptr<pvn::SheetBalance> storedStock(std::int32_t key) {
        return loadFreshOn<pvn::SheetBalanceClass>(*this->connection, key);
    }

    // The row of that code clicked, its record opened with Enter.
    void openRow(const std::wstring& code) { openRowWithEnter(page()->getGrid(), code); }
};

}  // namespace qz::Tavrin::testing
