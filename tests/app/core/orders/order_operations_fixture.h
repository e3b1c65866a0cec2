#pragma once
// The order operations on a fresh database of each backend: the program's
// data opened as at start-up, and the current order of one part of a board
// whose task is cut in patterns that use sheets of a stock row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/catalogues/catalogue_records.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/orders/busy_status.h"
#include "app/core/orders/order_operations.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {

using cutting::SheetBatchScheme;
using pvn::SheetBalance;

// The stock record a catalogue row holds.
inline std::shared_ptr<SheetBalance> asStock(const catalogue::Record& record) {
    return catalogue::recordAs<SheetBalance>(record);
}

class RecordingBusyStatus : public IBusyStatus {
public:
    void beginBusy(const std::wstring& message) override { events.push_back(L"+" + message); }
    void endBusy() noexcept override { events.push_back(L"-"); }
    std::vector<std::wstring> events;
};

inline void setOffcutSaving(bool on) {
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = L"OffcutOptions";
    settings.setBool(L"saveOffcuts", on);
}

template <class Backend>
class OrderOperationsTest : public AppDatabaseTest<Backend> {
protected:
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        setOffcutSaving(true);
        this->start();
        operations = std::make_unique<OrderOperations>(*this->app, &busy);
    }

    void TearDown() override {
        operations.reset();
        stock.reset();
        board.reset();
        format.reset();
        setOffcutSaving(false);
        AppDatabaseTest<Backend>::TearDown();
    }

    // A board with a stock row of the format, and the current order: one
    // part of the board, its task cut in patterns that use `used` sheets,
    // each leaving an offcut.
    void prepare(std::int32_t inStock, std::int32_t used) {
        auto tool = cutting::testing::machine(0.004);
        format = cutting::testing::format(tool, 2.0, 1.5);
        board = pvn::testing::material(L"ЛДСП Бук");
        stock = std::make_shared<SheetBalance>();
        stock->material = board;
        stock->sheetBatch = std::make_shared<SheetBatchScheme>(format, inStock);
        this->template save<cutting::ToolClass>(tool);
        this->template save<pvn::MaterialClass>(board);
        this->template save<pvn::SheetBalanceClass>(stock);

        auto order = this->app->getCurrentOrder();
        order->label = L"З-7";
        order->parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 2 * used);
        order->parts.back().setMaterial(board);
        order->rebuildTasks();
        auto& task = *order->tasks.at(board);
        const auto part = order->parts.back().partScheme;
        task.patterns.emplace_back(pvn::testing::rowsPattern(format, {{part, 2}}), used);
        ASSERT_NO_THROW(operations->saveOrder());
    }

    int stockInDatabase() {
        return std::stoi(this->column(L"SELECT quantity FROM SheetBatchScheme WHERE id = " +
                                      std::to_wstring(stock->sheetBatch->getId()))[0]);
    }
    std::wstring stateInDatabase() {
        return this->column(L"SELECT state FROM Orders WHERE id = " +
                            std::to_wstring(this->app->getCurrentOrder()->getId()))[0];
    }
    int offcutsInDatabase() {
        return std::stoi(this->column(L"SELECT COUNT(*) FROM SheetBalance WHERE class_ = 1")[0]);
    }
    // The labels that the order's pattern leaves carry.
    std::vector<std::wstring> leafLabels() {
        std::vector<std::wstring> labels;
        for (const auto& [material, task] : this->app->getCurrentOrder()->tasks)
            for (const auto& batch : task->patterns)
                for (const auto& leaf : batch.pattern->leafSheets()) labels.push_back(leaf->label);
        return labels;
    }

    RecordingBusyStatus busy;
    std::unique_ptr<OrderOperations> operations;
    std::shared_ptr<cutting::SheetScheme> format;
    std::shared_ptr<pvn::Material> board;
    std::shared_ptr<SheetBalance> stock;
};

}  // namespace qz::Tavrin::testing
