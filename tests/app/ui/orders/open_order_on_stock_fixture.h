#pragma once
// The main frame over a database of each backend, under a window manager,
// with the catalogue pages: a stock row of sheets of L2800 (2800 × 2070) of
// the board «ЛДСП Бук», and a waiting order, stored and open on this desktop,
// whose one map takes some of them (two doors a sheet). «Листы» is shown with
// its rows. Another desktop is a process of its own on the same database.
// OrderParametersOnStockTest shows the order's «Реквизиты» instead.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/orders/other_desktop.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/sheet_stock_page_fixture.h"
#include "app/ui/orders/order_pages.h"
#include "cutting/fixtures.h"
#include "pvn/fixtures.h"
#include "support/wx_test.h"

namespace qz::Tavrin::testing {

template <class Backend>
class OpenOrderOnStockTest : public SheetStockPageTest<Backend> {
protected:
    OpenOrderOnStockTest(std::int32_t inStock, std::int32_t used, std::wstring label)
        : inStock_(inStock), used_(used), label_(std::move(label)) {
        this->frameSize = wxSize(1100, 800);
    }

    void SetUp() override {
        SheetStockPageTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        auto tool = cutting::testing::machine(0.004);
        tool->name = L"Раскроечный";
        auto format = cutting::testing::format(tool, 2.8, 2.07);
        format->label = L"L2800";
        stock = this->storeStock(format, inStock_);
        board = stock->material;

        auto order = std::make_shared<pvn::Order>();
        order->label = label_;
        order->parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 2 * used_);
        order->parts.back().setMaterial(board);
        order->rebuildTasks();
        const auto part = order->parts.back().partScheme;
        order->tasks.at(board)->patterns.emplace_back(pvn::testing::rowsPattern(format, {{part, 2}}), used_);
        this->shell->data().setCurrentOrder(order);
        ASSERT_TRUE(this->shell->saveOrder());
        orderKey = order->getId();
        sheetsPage()->refreshRows();
    }

    SheetBalancePanel* sheetsPage() const { return this->page(); }

    std::shared_ptr<pvn::SheetBalance> storedStock() {
        return SheetStockPageTest<Backend>::storedStock(stock->getId());
    }

    void onOtherDesktop(const std::function<void(ApplicationData&)>& work) {
        runOnOtherDesktop(this->folderText(), work);
    }

    // The board's record renamed and saved by another desktop.
    void renameBoardElsewhere(const std::wstring& name) {
        const std::int32_t key = board->getId();
        onOtherDesktop([key, &name](ApplicationData& data) {
            StoredRecords<pvn::MaterialClass> records({data.getDataConnection(), data.getValueRegistry()});
            const auto record = records.load(key);
            catalogue::recordAs<pvn::Material>(record)->name = name;
            records.save(record);
        });
    }

    std::shared_ptr<pvn::Material> board;
    std::shared_ptr<pvn::SheetBalance> stock;
    std::int32_t orderKey = 0;

private:
    std::int32_t inStock_;
    std::int32_t used_;
    std::wstring label_;
};

// The same with the order pages: the order's «Реквизиты» shown, as after
// the order was opened, and the selector's one task item, of «ЛДСП Бук».
template <class Backend>
class OrderParametersOnStockTest : public OpenOrderOnStockTest<Backend> {
protected:
    using OpenOrderOnStockTest<Backend>::OpenOrderOnStockTest;

    void SetUp() override {
        OpenOrderOnStockTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->frame->updateTaskItems();
        ASSERT_EQ(this->frame->taskItems().items().size(), 1u);
        this->frame->showPage(commands::orderParameters);
        this->frame->Raise();
        wx::testing::yieldFor(100);
    }

    void addPages(PageMakers& pages) override {
        OpenOrderOnStockTest<Backend>::addPages(pages);
        addOrderPages(pages, *this->shell);
    }

    int taskItem() const { return this->frame->taskItems().items().at(0).id; }
};

}  // namespace qz::Tavrin::testing
