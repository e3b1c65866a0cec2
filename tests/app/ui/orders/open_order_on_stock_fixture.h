#pragma once
// The main frame over a database of each backend, under a window manager,
// with the catalogue pages: a stock row of sheets of L2800 (2800 × 2070) of
// the board «ЛДСП Бук», and a waiting order, stored and open on this desktop,
// whose one map takes some of them (two doors a sheet). «Листы» is shown with
// its rows. Another desktop is a process of its own on the same database.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/orders/desktop_process.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "cutting/fixtures.h"
#include "pvn/fixtures.h"
#include "support/window_manager.h"

namespace qz::Tavrin::testing {

template <class Backend>
class OpenOrderOnStockTest : public BasicShellTest<Backend> {
protected:
    OpenOrderOnStockTest(std::int32_t inStock, std::int32_t used, std::wstring label)
        : inStock_(inStock), used_(used), label_(std::move(label)) {}

    void SetUp() override {
        manager.emplace();
        ASSERT_TRUE(manager->running());
        installScratchSettings();
        BasicShellTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->frame->SetSize(1100, 800);
        ASSERT_TRUE(wx::testing::waitPlaced(this->frame));
        this->frame->showPage(commands::sheets);
        ASSERT_NE(sheetsPage(), nullptr);

        auto tool = cutting::testing::machine(0.004);
        tool->name = L"Раскроечный";
        auto format = cutting::testing::format(tool, 2.8, 2.07);
        format->label = L"L2800";
        format->rubricId = static_cast<std::int32_t>(sheetsPage()->getTree()->getRootRubric()->getId());
        board = pvn::testing::material(L"ЛДСП Бук");
        stock = std::make_shared<pvn::SheetBalance>();
        stock->material = board;
        stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(format, inStock_);
        saveRecord<cutting::ToolClass>(this->shell->data(), tool);
        saveRecord<pvn::MaterialClass>(this->shell->data(), board);
        saveRecord<pvn::SheetBalanceClass>(this->shell->data(), stock);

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

    void TearDown() override {
        BasicShellTest<Backend>::TearDown();
        manager.reset();
    }

    void addPages(PageMakers& pages) override { addCataloguePages(pages, *this->shell); }

    SheetBalancePanel* sheetsPage() const { return dynamic_cast<SheetBalancePanel*>(this->frame->page()); }

    std::shared_ptr<pvn::SheetBalance> storedStock() {
        return loadFreshOn<pvn::SheetBalanceClass>(*this->connection, stock->getId());
    }

    // The other desktop opens the database, does its work and ends.
    void onOtherDesktop(const std::function<void(ApplicationData&)>& work) {
        const std::wstring folder = this->folderText();
        DesktopProcesses other;
        other.start([=] {
            ApplicationData data;
            data.openDatabase(folder);
            work(data);
            return std::string("ok");
        });
        for (const DesktopOutcome& outcome : other.wait(std::chrono::seconds(120)))
            ASSERT_EQ(outcome.status, 0) << outcome.report;
    }

    std::optional<wx::testing::ScopedWindowManager> manager;
    std::shared_ptr<pvn::Material> board;
    std::shared_ptr<pvn::SheetBalance> stock;
    std::int32_t orderKey = 0;

private:
    std::int32_t inStock_;
    std::int32_t used_;
    std::wstring label_;
};

}  // namespace qz::Tavrin::testing
