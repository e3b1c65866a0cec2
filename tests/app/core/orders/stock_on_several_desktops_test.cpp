// Desktops that move the sheet stock of one database at once, each a process
// of its own: a movement that another desktop committed meanwhile, or that a
// copy in memory has not seen, is never written over, two changes that lock
// the same rows in opposite orders both go through, and the offcuts that an
// order put into stock keep what other orders took from them; the stock
// records edited in their dialogs meanwhile keep what was saved last.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "app/core/orders/order_operations_fixture.h"
#include "odbc/statement.h"

namespace qz::Tavrin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using DesktopWork = std::function<void(OrderOperations&, ApplicationData&)>;

template <class Backend>
class StockOnSeveralDesktopsTest : public OrderOperationsTest<Backend> {
protected:
    // Two formats of one board with 100 sheets in stock each.
    void SetUp() override {
        OrderOperationsTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        tool = cutting::testing::machine(0.004);
        this->board = pvn::testing::material(L"ЛДСП Бук");
        this->template save<cutting::ToolClass>(tool);
        this->template save<pvn::MaterialClass>(this->board);
        for (double width : {2.0, 2.5}) {
            auto row = std::make_shared<SheetBalance>();
            row->material = this->board;
            row->sheetBatch = std::make_shared<SheetBatchScheme>(cutting::testing::format(tool, width, 1.5), 100);
            this->template save<pvn::SheetBalanceClass>(row);
            stocks.push_back(row);
        }
    }

    void TearDown() override {
        stocks.clear();
        tool.reset();
        OrderOperationsTest<Backend>::TearDown();
    }

    // A new order saved on desktop A whose cut maps take, in this order,
    // the sheets of the formats given (format index, sheets): its key.
    std::int32_t saveOrderTaking(const std::vector<std::pair<int, int>>& takes,
                                 const std::shared_ptr<cutting::SheetScheme>& offcutFormat = nullptr) {
        this->operations->newOrder();
        auto order = this->app->getCurrentOrder();
        order->label = L"З-" + std::to_wstring(++ordersMade);
        const bool small = offcutFormat != nullptr;
        order->parts.emplace_back(
            cutting::makePartScheme(L"Д", L"Деталь", false, small ? 0.05 : 0.6, small ? 0.05 : 0.4), 100);
        order->parts.back().setMaterial(this->board);
        order->rebuildTasks();
        auto& task = *order->tasks.at(this->board);
        const auto part = order->parts.back().partScheme;
        for (const auto& [format, sheets] : takes)
            task.patterns.emplace_back(
                pvn::testing::rowsPattern(format < 0 ? offcutFormat : stocks[format]->sheetBatch->sheetScheme,
                                          {{part, 2}}),
                sheets);
        this->operations->saveOrder();
        return order->getId();
    }

    int stored(std::int32_t batchKey) {
        return std::stoi(
            this->column(L"SELECT quantity FROM SheetBatchScheme WHERE id = " + std::to_wstring(batchKey))[0]);
    }
    int storedStock(int format) { return stored(stocks[format]->sheetBatch->getId()); }

    // A desktop of its own process on the order of key: ready once the
    // order is open, then, at the test's go, its work.
    void startDesktop(int index, std::int32_t key, DesktopWork work) {
        const std::wstring folder = this->folderText();
        const Signals signals(this->scratch);
        desktops.start([=] {
            ApplicationData data;
            data.openDatabase(folder);
            OrderOperations operations(data);
            operations.openOrder(key);
            signals.markReady(index);
            signals.waitGo();
            work(operations, data);
            return std::string("ok");
        });
    }
    // Every desktop started is ended as expected.
    void expectDesktopsDone() {
        for (const DesktopOutcome& outcome : desktops.wait(180s))
            EXPECT_EQ(outcome.status, 0) << outcome.report;
    }

    std::shared_ptr<cutting::Tool> tool;
    std::vector<std::shared_ptr<SheetBalance>> stocks;
    DesktopProcesses desktops;
    int ordersMade = 0;
};

TYPED_TEST_SUITE(StockOnSeveralDesktopsTest, Backends, BackendNames);

void toProduction(OrderOperations& operations, ApplicationData&) { operations.changeOrderState(pvn::inProduction); }

TYPED_TEST(StockOnSeveralDesktopsTest, AMovementCommittedWhileAStateChangeRunsStays) {
    const std::int32_t key = this->saveOrderTaking({{0, 3}});
    const Signals signals(this->scratch);
    this->startDesktop(0, key, toProduction);
    signals.waitReady(1);
    // Another session takes 5 sheets in a transaction it holds while the
    // desktop puts its order into production.
    {
        odbc::Statement take(*this->connection);
        take.setText(L"UPDATE SheetBatchScheme SET quantity = quantity - 5 WHERE id = " +
                     std::to_wstring(this->stocks[0]->sheetBatch->getId()));
        take.execute(true);
        signals.go();
        std::this_thread::sleep_for(1500ms);
        this->connection->commit();
    }
    this->expectDesktopsDone();
    EXPECT_EQ(this->storedStock(0), 100 - 5 - 3);
}

TYPED_TEST(StockOnSeveralDesktopsTest, ACopyOfTheStockInMemoryDoesNotWriteBackAnOldQuantity) {
    const std::int32_t other = this->saveOrderTaking({{0, 1}, {1, 1}});
    const std::int32_t mine = this->saveOrderTaking({{0, 1}, {1, 1}});
    // The cut-map page of desktop A holds the stock rows as they were.
    const auto shown = this->operations->loadFreeSheetBalances(this->board);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->quantity, 100);

    const Signals signals(this->scratch);
    this->startDesktop(0, other, toProduction);
    signals.waitReady(1);
    signals.go();
    this->expectDesktopsDone();
    EXPECT_EQ(this->storedStock(0), 99);

    ASSERT_EQ(this->app->getCurrentOrder()->getId(), mine);
    try {
        this->operations->changeOrderState(pvn::inProduction);
    } catch (const odbc::odbc_error& error) {
        FAIL() << error.what() << tools::toNarrow(error.getDiagnostics());
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    EXPECT_EQ(this->storedStock(0), 98);
    EXPECT_EQ(this->storedStock(1), 98);
    // The page shows what is stored.
    EXPECT_EQ(shown[0]->quantity, 98);
    EXPECT_EQ(shown[1]->quantity, 98);

    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::waiting));
    EXPECT_EQ(this->storedStock(0), 99);
    EXPECT_EQ(shown[0]->quantity, 99);
}

TYPED_TEST(StockOnSeveralDesktopsTest, TwoChangesTakingFormatsInOppositeOrderBothGoThrough) {
    const std::int32_t first = this->saveOrderTaking({{0, 2}, {1, 3}});
    const std::int32_t second = this->saveOrderTaking({{1, 4}, {0, 5}});
    const auto backAndForth = [](OrderOperations& operations, ApplicationData&) {
        for (int round = 0; round < 4; ++round) {
            operations.changeOrderState(pvn::inProduction);
            operations.changeOrderState(pvn::waiting);
        }
        operations.changeOrderState(pvn::inProduction);
    };
    const Signals signals(this->scratch);
    this->startDesktop(0, first, backAndForth);
    this->startDesktop(1, second, backAndForth);
    signals.waitReady(2);
    signals.go();
    this->expectDesktopsDone();
    EXPECT_EQ(this->storedStock(0), 100 - 2 - 5);
    EXPECT_EQ(this->storedStock(1), 100 - 3 - 4);
}

TYPED_TEST(StockOnSeveralDesktopsTest, AnOffcutTakenByAnotherOrderIsNeitherWrittenBackNorTakenBack) {
    const std::int32_t maker = this->saveOrderTaking({{0, 2}});
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::inProduction));
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::ready));
    const auto& offcuts = this->app->getCurrentOrder()->offcutSheets;
    ASSERT_FALSE(offcuts.empty());
    const auto offcut = offcuts.front().sheetBalance->sheetBatch;
    const std::int32_t offcutKey = offcut->getId();
    ASSERT_EQ(this->stored(offcutKey), 2);

    // Another order takes one sheet of the offcut on desktop B.
    const std::int32_t taker = this->saveOrderTaking({{-1, 1}}, offcut->sheetScheme);
    ASSERT_NO_THROW(this->operations->openOrder(maker));
    const Signals signals(this->scratch);
    this->startDesktop(0, taker, toProduction);
    signals.waitReady(1);
    signals.go();
    this->expectDesktopsDone();
    ASSERT_EQ(this->stored(offcutKey), 1);

    // Desktop A's order still holds the offcut as it made it.
    auto order = this->app->getCurrentOrder();
    order->customer = L"Сидоров";
    ASSERT_NO_THROW(this->operations->saveOrder());
    EXPECT_EQ(this->stored(offcutKey), 1);
    ASSERT_NO_THROW(this->operations->changeOrderState(pvn::inProduction));
    EXPECT_EQ(this->stored(offcutKey), 1);
    try {
        this->operations->changeOrderState(pvn::waiting);
        ADD_FAILURE() << "an offcut another order used was taken back";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("был использован другим заказом"), std::string::npos) << error.what();
    }
    EXPECT_EQ(this->stored(offcutKey), 1);
    EXPECT_EQ(this->column(L"SELECT state FROM Orders WHERE id = " + std::to_wstring(maker))[0], L"1");
    EXPECT_EQ(order->getState(), pvn::inProduction);
}

// How long the desktops below work: QZ_DESKTOPS_SECONDS, 8 by default (a
// minute for a thorough run).
std::chrono::seconds randomWorkLength() {
    const char* set = std::getenv("QZ_DESKTOPS_SECONDS");
    return std::chrono::seconds(set && std::atoi(set) > 0 ? std::atoi(set) : 8);
}

// What one desktop's dialogs of the stock records stored last, per record:
// the code, the width in millimetres, and the sheets added in all (what the
// user typed less what the dialog showed).
struct StockEdits {
    std::wstring label;
    int widthMm = 0;
    long long added = 0;
};

// "edits <index> <label> <width mm> <added>" per record, one a line.
std::string editsReport(const std::vector<StockEdits>& edits) {
    std::string text;
    for (std::size_t i = 0; i < edits.size(); ++i)
        text += "\nedits " + std::to_string(i) + " " + tools::toNarrow(edits[i].label.empty() ? L"-" : edits[i].label) +
                " " + std::to_string(edits[i].widthMm) + " " + std::to_string(edits[i].added);
    return text;
}

std::vector<StockEdits> editsOf(const std::string& report, std::size_t records) {
    std::vector<StockEdits> edits(records);
    std::istringstream lines(report);
    std::string word;
    while (lines >> word) {
        if (word != "edits") continue;
        std::size_t index = 0;
        std::string label;
        lines >> index >> label;
        if (index >= records) continue;
        lines >> edits[index].widthMm >> edits[index].added;
        edits[index].label = label == "-" ? std::wstring() : tools::toWide(label);
    }
    return edits;
}

// A record dialog of the sheet stock on a desktop: opened, changed at
// random (a new code, a new width, a quantity typed), OK.
void editStockAtRandom(ApplicationData& data, std::int32_t key, StockEdits& edits, std::mt19937& random,
                       unsigned desktop, int& edited) {
    StoredRecords<pvn::SheetBalanceClass> records({data.getDataConnection(), data.getValueRegistry()});
    const auto record = catalogue::recordAs<SheetBalance>(records.load(key));
    auto& format = *record->sheetBatch->sheetScheme;
    StockEdits wanted = edits;
    switch (random() % 3) {
        case 0:
            format.label = L"Л" + std::to_wstring(desktop) + L"-" + std::to_wstring(++edited);
            wanted.label = format.label;
            break;
        case 1: {
            const int base = format.getWidth() < 2.25 ? 2000 : 2500;
            wanted.widthMm = base + static_cast<int>(random() % 50);
            format.setWidth(wanted.widthMm / 1000.0);
            break;
        }
        default: {
            const int typed = record->sheetBatch->quantity + static_cast<int>(random() % 7);
            wanted.added += typed - record->sheetBatch->quantity;
            record->sheetBatch->quantity = typed;
        }
    }
    records.save(record);
    edits = wanted;
}

// One desktop's random saves and changes of state of the orders, and edits
// of the stock records, until the deadline. Every action goes through or is
// refused in Russian for another desktop's change; a database error ends the
// work with its driver's text.
std::string workAtRandom(const std::wstring& folder, const std::vector<std::int32_t>& keys,
                         const std::vector<std::int32_t>& stockKeys, unsigned seed, const Signals& signals) {
    ApplicationData data;
    data.openDatabase(folder);
    OrderOperations operations(data);
    // Every desktop is up before any works, as in a shop started in the morning.
    signals.markReady(static_cast<int>(seed) - 1);
    signals.waitGo();
    const auto deadline = std::chrono::steady_clock::now() + randomWorkLength();
    std::mt19937 random(seed);
    int saves = 0, changes = 0, refused = 0, conflicts = 0, edited = 0, recordSaves = 0, recordsRefused = 0;
    std::vector<StockEdits> edits(stockKeys.size());
    while (std::chrono::steady_clock::now() < deadline) {
        const std::int32_t key = keys[random() % keys.size()];
        const char* doing = "opening an order";
        try {
            if (!stockKeys.empty() && random() % 3 == 0) {
                doing = "editing a stock record";
                const std::size_t record = random() % stockKeys.size();
                editStockAtRandom(data, stockKeys[record], edits[record], random, seed, edited);
                ++recordSaves;
                continue;
            }
            operations.openOrder(key);
            const auto order = data.getCurrentOrder();
            doing = "saving or changing the state of an order";
            if (random() % 2 == 0) {
                order->customer = L"Заказчик " + std::to_wstring(random() % 1000);
                order->parts.front().setQuantity(1 + static_cast<std::int32_t>(random() % 200));
                operations.saveOrder();
                ++saves;
            } else {
                const std::int32_t state = (order->getState() + 1 + static_cast<std::int32_t>(random() % 2)) % 3;
                operations.changeOrderState(state);
                ++changes;
            }
        } catch (const order_changed_elsewhere&) {
            ++refused;
        } catch (const record_changed_elsewhere&) {
            ++recordsRefused;
        } catch (const concurrent_change_error&) {
            ++conflicts;
        } catch (const odbc::odbc_error& error) {
            // What it stored before still counts in the checks.
            return std::string("database error ") + doing + ": " + error.what() + " " +
                   tools::toNarrow(error.getDiagnostics()) + editsReport(edits);
        } catch (const std::exception& error) {
            return std::string("error ") + doing + ": " + error.what() + editsReport(edits);
        }
    }
    return "ok saves " + std::to_string(saves) + ", state changes " + std::to_string(changes) + ", refused " +
           std::to_string(refused) + ", given up " + std::to_string(conflicts) + ", stock records saved " +
           std::to_string(recordSaves) + ", refused " + std::to_string(recordsRefused) + editsReport(edits);
}

TYPED_TEST(StockOnSeveralDesktopsTest, RandomSavesAndStateChangesOfSeveralDesktopsKeepTheStockTrue) {
    const std::vector<std::vector<std::pair<int, int>>> takes = {
        {{0, 1}, {1, 2}}, {{1, 3}, {0, 1}}, {{0, 2}}, {{1, 1}, {0, 4}}};
    std::vector<std::int32_t> keys;
    for (const auto& order : takes) keys.push_back(this->saveOrderTaking(order));

    const std::vector<std::int32_t> stockKeys = {this->stocks[0]->getId(), this->stocks[1]->getId()};
    const std::wstring initialLabels[2] = {this->stocks[0]->sheetBatch->sheetScheme->label,
                                           this->stocks[1]->sheetBatch->sheetScheme->label};

    const std::wstring folder = this->folderText();
    const Signals signals(this->scratch);
    for (unsigned desktop = 0; desktop < 3; ++desktop)
        this->desktops.start([=] { return workAtRandom(folder, keys, stockKeys, desktop + 1, signals); });
    signals.waitReady(3);
    signals.go();
    std::vector<std::vector<StockEdits>> edits;
    for (const DesktopOutcome& outcome : this->desktops.wait(randomWorkLength() + 180s)) {
        EXPECT_EQ(outcome.status, 0) << outcome.report;
        std::cout << "desktop: " << outcome.report << std::endl;
        edits.push_back(editsOf(outcome.report, stockKeys.size()));
    }

    // Every stored code and width is one that some desktop wrote last (no
    // copy wrote an older one back), or the first where none wrote one.
    for (std::size_t record = 0; record < stockKeys.size(); ++record) {
        SCOPED_TRACE("stock record " + std::to_string(record));
        const auto formatKey = std::to_wstring(this->stocks[record]->sheetBatch->sheetScheme->getId());
        const std::wstring label = this->column(L"SELECT label FROM SheetScheme WHERE id = " + formatKey)[0];
        const int width = static_cast<int>(
            std::lround(std::stod(this->column(L"SELECT width FROM SheetScheme WHERE id = " + formatKey)[0]) * 1000));
        std::set<std::wstring> lastLabels;
        std::set<int> lastWidths;
        for (const auto& desktop : edits) {
            if (!desktop[record].label.empty()) lastLabels.insert(desktop[record].label);
            if (desktop[record].widthMm != 0) lastWidths.insert(desktop[record].widthMm);
        }
        if (lastLabels.empty()) lastLabels.insert(initialLabels[record]);
        if (lastWidths.empty()) lastWidths.insert(record == 0 ? 2000 : 2500);
        EXPECT_TRUE(lastLabels.count(label)) << tools::toNarrow(label);
        EXPECT_TRUE(lastWidths.count(width)) << width;
    }

    // Sheets typed in the dialogs and moved by the orders all count.
    long long expected[2] = {100, 100};
    for (const auto& desktop : edits)
        for (std::size_t record = 0; record < 2; ++record) expected[record] += desktop[record].added;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::wstring state = this->column(L"SELECT state FROM Orders WHERE id = " + std::to_wstring(keys[i]))[0];
        const std::wstring offcuts =
            this->column(L"SELECT COUNT(*) FROM offcutSheetsOfOrder WHERE ownerId = " + std::to_wstring(keys[i]))[0];
        if (state == L"0") {
            EXPECT_EQ(offcuts, L"0") << "order " << i;
            continue;
        }
        EXPECT_NE(offcuts, L"0") << "order " << i;
        for (const auto& [format, sheets] : takes[i]) expected[format] -= sheets;
    }
    EXPECT_EQ(this->storedStock(0), expected[0]);
    EXPECT_EQ(this->storedStock(1), expected[1]);
    // Every offcut holds what its order put in, and none is left without its order.
    EXPECT_EQ(this->column(L"SELECT COUNT(*) FROM offcutSheetsOfOrder o, SheetBalance b, SheetBatchScheme s "
                           L"WHERE o.sheetBalanceId = b.id AND b.sheetBatchId = s.id AND s.quantity <> o.quantity")[0],
              L"0");
    EXPECT_EQ(this->column(L"SELECT COUNT(*) FROM SheetBalance b WHERE b.class_ = 1 AND NOT EXISTS "
                           L"(SELECT 1 FROM offcutSheetsOfOrder o WHERE o.sheetBalanceId = b.id)")[0],
              L"0");
}

}  // namespace
}  // namespace qz::Tavrin::testing
