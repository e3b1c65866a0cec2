// One desktop, both databases: a record stored from a dialog opened inside
// another (a chooser's «Открыть для редактирования»), or read anew by a
// change of state, keeps what was stored when the outer dialog is
// cancelled, the change refused or the cut map's step undone, and so does
// everything it owns (a part record's part scheme, a machine's trims). The
// orders made, formed and cut after it use the stored sizes and trims.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/records_in_edit.h"
#include "app/core/cut_map/cut_map_model.h"
#include "app/core/cut_map/task_cut.h"
#include "app/core/optimisation/optimisation_run.h"
#include "app/core/orders/order_operations_fixture.h"
#include "app/core/snapshots/record_snapshot.h"
#include "tools/process_monitor.h"

namespace qz::Tavrin::testing {
namespace {

constexpr double storedLength = 0.6;
constexpr double storedTrim = 0.025;

template <class Backend>
class KeptRecordsTest : public OrderOperationsTest<Backend> {
protected:
    CatalogueDatabase catalogue() { return {this->app->getDataConnection(), this->app->getValueRegistry()}; }
    std::shared_ptr<persistence::WeakControlledValueRegistry> registry() { return this->app->getValueRegistry(); }

    // Opens the record from a chooser for editing, as its own dialog does,
    // and ends that dialog with OK: edit is stored.
    template <class C>
    void storeInItsOwnDialog(std::int32_t key, const std::function<void(typename C::Type&)>& edit) {
        StoredRecords<C> chooser(catalogue());
        const auto record = catalogue::recordAs<typename C::Type>(chooser.load(key));
        const RecordSnapshot<C> before(record, registry());
        const RecordInEdit inEdit(record);
        edit(*record);
        ASSERT_NO_THROW(chooser.save(record));
    }

    // The record read by its page and shown in its dialog while during runs;
    // then «Отменить».
    template <class C>
    void cancelledDialogOf(std::int32_t key, const std::function<void(typename C::Type&)>& during) {
        StoredRecords<C> page(catalogue());
        auto record = catalogue::recordAs<typename C::Type>(page.load(key));
        RecordSnapshot<C> before(record, registry());
        {
            const RecordInEdit inEdit(record);
            during(*record);
        }
        before.restore();
    }

    std::shared_ptr<cutting::Tool> machine() { return this->format->cutPolicy->tool; }
};

TYPED_TEST_SUITE(KeptRecordsTest, Backends, BackendNames);

// A part record's length corrected to 600 from the chooser of a product's
// or a material's «Детали», then «Отменить» on the product or material:
// memory keeps 600, and an order formed by its products, saved and cut
// («Раскроить все задания») cuts and stores 600.
TYPED_TEST(KeptRecordsTest, APartStoredFromAChooserSurvivesTheOuterCancel) {
    this->prepare(10, 1);
    struct Path {
        const char* what;
        bool throughMaterial;
        bool rowTakenOut;  // the part's row deleted in the outer dialog before «Отменить»
    };
    const Path paths[] = {
        {"a product's «Детали»", false, false},
        {"a material's «Детали»", true, false},
        {"a product's «Детали», the row deleted before «Отменить»", false, true},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        // «Шкаф» holds Б-1 550 × 300 of «Корпус» itself, «Стол» through the
        // semi-finished material «Щит».
        const auto body = pvn::testing::substitution(L"Корпус");
        auto side = pvn::testing::catalogPart(L"Б-1", body, 0.55, 0.3);
        auto panel = pvn::testing::material(L"Щит");
        panel->productionScheme.parts.push_back(pvn::testing::partLine(side, 2));
        auto product = pvn::testing::item(path.throughMaterial ? L"Стол" : L"Шкаф");
        if (path.throughMaterial)
            product->productionScheme.materials.push_back(pvn::testing::materialLine(panel, 1));
        else
            product->productionScheme.parts.push_back(pvn::testing::partLine(side, 1));
        this->template save<pvn::SubstitutionClass>(body);
        this->template save<pvn::PartProductionSchemeClass>(side);
        this->template save<pvn::MaterialClass>(panel);
        this->template save<pvn::ItemClass>(product);
        const std::int32_t sideKey = side->getId();
        const std::int32_t panelKey = panel->getId();
        const std::int32_t productKey = product->getId();
        if (!path.throughMaterial) panel.reset();  // nothing but the product holds the part
        side.reset();

        const auto storeLength = [&] {
            this->template storeInItsOwnDialog<pvn::PartProductionSchemeClass>(
                sideKey, [](pvn::PartProductionScheme& part) { part.part()->setWidth(storedLength); });
        };
        if (path.throughMaterial) {
            this->template cancelledDialogOf<pvn::MaterialClass>(panelKey, [&](pvn::Material&) { storeLength(); });
        } else {
            this->template cancelledDialogOf<pvn::ItemClass>(productKey, [&](pvn::Item& record) {
                storeLength();
                if (path.rowTakenOut) record.productionScheme.parts.clear();
            });
        }

        const pvn::ProductionScheme& scheme =
            path.throughMaterial ? panel->productionScheme : product->productionScheme;
        ASSERT_EQ(scheme.parts.size(), 1u);
        const auto& reached = scheme.parts.front().part;
        EXPECT_DOUBLE_EQ(reached->part()->getWidth(), storedLength);
        EXPECT_EQ(reached, this->registry()->find(pvn::PartProductionSchemeClass::instance().getTypeName(), sideKey));

        // Order Z2 of the product: «Сформировать по изделиям», Ctrl+S,
        // «Раскроить все задания», Ctrl+S.
        this->operations->newOrder();
        const auto order = this->app->getCurrentOrder();
        order->label = L"Z2";
        pvn::testing::addLine(order, product);
        order->substitutionSet->assign(body, this->board);
        ASSERT_NO_THROW(order->rebuildParts());
        order->rebuildTasks();
        ASSERT_EQ(order->parts.size(), 1u);
        EXPECT_DOUBLE_EQ(order->parts.front().partScheme->getWidth(), storedLength);
        ASSERT_NO_THROW(this->operations->saveOrder());
        tools::ProcessMonitor monitor;
        ASSERT_EQ(runOptimisation(order, monitor, {},
                                  [this](const auto& material) {
                                      return this->operations->loadFreeSheetBalances(material);
                                  }),
                  L"");
        ASSERT_NO_THROW(this->operations->saveOrder());

        const auto stored = this->template loadFresh<pvn::OrderClass>(order->getId());
        ASSERT_EQ(stored->parts.size(), 1u);
        EXPECT_DOUBLE_EQ(stored->parts.front().partScheme->getWidth(), storedLength);
        ASSERT_EQ(stored->tasks.size(), 1u);
        const auto& patterns = stored->tasks.begin()->second->patterns;
        ASSERT_FALSE(patterns.empty());
        for (const auto& batch : patterns)
            for (const auto& cut : batch.pattern->partBatches()) {
                EXPECT_EQ(cut->partScheme->label, L"Б-1");
                EXPECT_DOUBLE_EQ(cut->partScheme->getWidth(), storedLength);
            }
    }
}

// The machine's left trim stored as 25 mm while 15 mm stood in a snapshot
// (its dialog opened from a stock record's chooser, another desktop's save
// read by a refused change of state, a correction between a map's step and
// its undo): memory keeps 25 mm, and an order cut on the map page after it
// is trimmed and stored with 25 mm.
TYPED_TEST(KeptRecordsTest, AMachinesStoredTrimsSurviveEveryRestore) {
    const auto storeTrim = [this] {
        this->template storeInItsOwnDialog<cutting::ToolClass>(
            this->machine()->getId(), [](cutting::Tool& tool) { tool.trimOperation->leftEdgeWidth = storedTrim; });
    };
    struct Path {
        const char* what;
        std::function<void()> run;
    };
    const Path paths[] = {
        {"«Отменить» on the stock record's dialog",
         [&] {
             this->template cancelledDialogOf<pvn::SheetBalanceClass>(this->stock->getId(),
                                                                      [&](SheetBalance&) { storeTrim(); });
         }},
        {"a refused change of state",
         [this] {
             ASSERT_NO_THROW(this->operations->changeOrderState(pvn::inProduction));
             // Another desktop stores the trim and takes a sheet of the offcut.
             this->run(L"UPDATE TrimOperationScheme SET leftEdgeWidth = 0.025 WHERE id = " +
                       std::to_wstring(this->machine()->trimOperation->getId()));
             const auto& offcut = this->app->getCurrentOrder()->offcutSheets.at(0).sheetBalance->sheetBatch;
             this->run(L"UPDATE SheetBatchScheme SET quantity = quantity - 1 WHERE id = " +
                       std::to_wstring(offcut->getId()));
             try {
                 this->operations->changeOrderState(pvn::waiting);
                 ADD_FAILURE() << "the change went through";
             } catch (const std::logic_error& error) {
                 EXPECT_NE(std::string(error.what()).find("был использован другим заказом"), std::string::npos)
                     << error.what();
             }
             EXPECT_EQ(this->app->getCurrentOrder()->getState(), pvn::inProduction);
         }},
        {"the map's undo",
         [&] {
             const auto task = this->app->getCurrentOrder()->tasks.at(this->board);
             CutMapModel map(task, false, this->operations->loadFreeSheetBalances(this->board), this->registry());
             ASSERT_TRUE(map.setQuantity(1));
             storeTrim();
             ASSERT_TRUE(map.undo());
             EXPECT_EQ(task->patterns.front().quantity, 2);
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        this->start();
        this->operations = std::make_unique<OrderOperations>(*this->app, &this->busy);
        this->prepare(10, 2);
        this->template storeInItsOwnDialog<cutting::ToolClass>(
            this->machine()->getId(), [](cutting::Tool& tool) { tool.trimOperation->leftEdgeWidth = 0.015; });

        path.run();
        EXPECT_DOUBLE_EQ(this->machine()->trimOperation->leftEdgeWidth, storedTrim);

        // A new order of the board, cut on its map page («Раскроить»), Ctrl+S.
        this->operations->newOrder();
        const auto order = this->app->getCurrentOrder();
        order->parts.emplace_back(cutting::makePartScheme(L"П", L"Полка", false, 0.5, 0.4), 4);
        order->parts.back().setMaterial(this->board);
        order->rebuildTasks();
        const auto task = order->tasks.at(this->board);
        CutMapModel map(task, false, this->operations->loadFreeSheetBalances(this->board), this->registry());
        ASSERT_TRUE(map.canCut());
        map.beforeCut();
        tools::ProcessMonitor monitor;
        ASSERT_NO_THROW(cutShownTask(*task, map.freeStock(), monitor, {}));
        ASSERT_FALSE(task->patterns.empty());
        for (const auto& batch : task->patterns)
            EXPECT_DOUBLE_EQ(batch.pattern->trimOperation->leftEdgeWidth, storedTrim);
        ASSERT_NO_THROW(this->operations->saveOrder());

        const auto stored = this->template loadFresh<pvn::OrderClass>(order->getId());
        ASSERT_EQ(stored->tasks.size(), 1u);
        for (const auto& batch : stored->tasks.begin()->second->patterns)
            EXPECT_DOUBLE_EQ(batch.pattern->trimOperation->leftEdgeWidth, storedTrim);
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
