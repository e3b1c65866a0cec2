// A catalogue record that desktop B, a process of its own, deleted while
// desktop A's page still lists it, on both databases: on A, opening,
// copying, choosing (as a chooser does once it is closed), moving to
// another folder or deleting it says in Russian what happened, the page
// reads the stored rows anew, no dialog opens and nothing is stored back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/recording_page_view.h"
#include "app/core/orders/order_operations_fixture.h"
#include "app/core/orders/other_desktop.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

CatalogueDatabase catalogueOf(ApplicationData& data) { return {data.getDataConnection(), data.getValueRegistry()}; }

// One catalogue as its page works on it: its description (a dialog that
// only counts that it opened) and its stored records.
struct Catalogue {
    catalogue::Description description;
    std::unique_ptr<catalogue::CatalogueRecords> records;
};

template <class T>
catalogue::EditRecord<T> countedDialog(int& dialogs) {
    return [&dialogs](const std::shared_ptr<T>&, const catalogue::OkStep&) {
        ++dialogs;
        return true;
    };
}

template <class C>
std::unique_ptr<catalogue::CatalogueRecords> storedRecords(ApplicationData& data) {
    return std::make_unique<StoredRecords<C>>(catalogueOf(data));
}

// The page of catalogue C: describe makes its description given its dialog.
template <class C, class Describe>
std::function<Catalogue()> pageOf(ApplicationData& data, int& dialogs, Describe describe) {
    return [&data, &dialogs, describe] {
        return Catalogue{describe(countedDialog<typename C::Type>(dialogs)), storedRecords<C>(data)};
    };
}

template <class C>
void deleteOnB(ApplicationData& data, std::int32_t key) {
    deleteCatalogueRecord<C>(catalogueOf(data), key);
}

template <class Backend>
class RecordDeletedElsewhereTest : public OrderOperationsTest<Backend> {
protected:
    // 16 sheets of a format in stock, the order taking 3 of them waiting.
    void SetUp() override {
        OrderOperationsTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->prepare(16, 3);
    }

    // What one kind of record is, how A stores one and how B deletes it.
    struct Kind {
        const char* what;
        const wchar_t* table;
        std::function<std::int32_t()> storeOnA;
        std::function<void(ApplicationData&, std::int32_t)> deleteOnB;
        std::function<Catalogue()> catalogue;
        // Kept through a dialog: opened, copied, moved and deleted from the
        // page; a row edited in place is only chosen from a chooser.
        bool dialog = true;
    };

    template <class C>
    std::int32_t storedOnA(std::shared_ptr<typename C::Type> record) {
        this->template save<C>(record);
        return record->getId();
    }

    std::vector<Kind> kinds() {
        ApplicationData& a = *this->app;
        return {
            {"a «Листы» record", L"SheetBalance",
             [this] {
                 auto small = std::make_shared<SheetBalance>();
                 small->material = this->board;
                 small->sheetBatch = std::make_shared<SheetBatchScheme>(
                     cutting::testing::format(this->format->cutPolicy->tool, 0.9, 0.6), 2);
                 return this->template storedOnA<pvn::SheetBalanceClass>(small);
             },
             deleteOnB<pvn::SheetBalanceClass>,
             pageOf<pvn::SheetBalanceClass>(a, dialogs, catalogue::sheetStockCatalogue)},
            // A's order, in production, still holds the offcut it made.
            {"an offcut gone with its order back to «Ожидает»", L"SheetBalance",
             [this] {
                 this->operations->changeOrderState(pvn::inProduction);
                 return this->app->getCurrentOrder()->offcutSheets.at(0).sheetBalance->getId();
             },
             [order = this->app->getCurrentOrder()->getId()](ApplicationData& data, std::int32_t) {
                 OrderOperations operations(data);
                 operations.openOrder(order);
                 operations.changeOrderState(pvn::waiting);
             },
             pageOf<pvn::SheetBalanceClass>(a, dialogs, catalogue::sheetStockCatalogue)},
            {"a material", L"Material",
             [this] { return this->template storedOnA<pvn::MaterialClass>(pvn::testing::material(L"Кромка 2 мм")); },
             deleteOnB<pvn::MaterialClass>,
             pageOf<pvn::MaterialClass>(a, dialogs,
                                        [](auto edit) { return catalogue::materialsCatalogue(false, edit); })},
            {"a product", L"Item",
             [this] { return this->template storedOnA<pvn::ItemClass>(pvn::testing::item(L"Тумба")); },
             deleteOnB<pvn::ItemClass>,
             pageOf<pvn::ItemClass>(a, dialogs, [](auto edit) { return catalogue::itemsCatalogue(false, edit); })},
            {"a part", L"PartProductionScheme",
             [this] {
                 const auto board = pvn::testing::substitution(L"Плита");
                 this->template save<pvn::SubstitutionClass>(board);
                 return this->template storedOnA<pvn::PartProductionSchemeClass>(
                     pvn::testing::catalogPart(L"П1", board));
             },
             deleteOnB<pvn::PartProductionSchemeClass>,
             pageOf<pvn::PartProductionSchemeClass>(a, dialogs,
                                                    [](auto edit) { return catalogue::partsCatalogue(false, edit); })},
            {"a machine", L"Tool",
             [this] { return this->template storedOnA<cutting::ToolClass>(cutting::testing::machine(0.0032)); },
             deleteOnB<cutting::ToolClass>,
             pageOf<cutting::ToolClass>(a, dialogs,
                                        [](auto edit) { return catalogue::toolsCatalogue(false, edit); })},
            {"a substitution", L"Substitution",
             [this] {
                 return this->template storedOnA<pvn::SubstitutionClass>(pvn::testing::substitution(L"Кромка"));
             },
             deleteOnB<pvn::SubstitutionClass>,
             pageOf<pvn::SubstitutionClass>(
                 a, dialogs, [](auto) { return catalogue::substitutionsCatalogue(true, [] { return 0; }); }),
             false},
        };
    }

    std::wstring count(const wchar_t* table, const std::wstring& condition = L"1 = 1") {
        return this->column(L"SELECT COUNT(*) FROM " + std::wstring(table) + L" WHERE " + condition)[0];
    }

    int dialogs = 0;
};

TYPED_TEST_SUITE(RecordDeletedElsewhereTest, Backends, BackendNames);

// What the user meets: the text of the box, whether the error escaped the
// command (the dispatcher shows it) or the controller showed it.
std::wstring boxAfter(RecordingPageView& view, const std::function<void()>& action) {
    try {
        action();
    } catch (const record_deleted_elsewhere& refusal) {
        return tools::toWide(refusal.what());
    }
    return view.boxes.empty() ? std::wstring() : view.boxes.back();
}

TYPED_TEST(RecordDeletedElsewhereTest, EveryActionOnARecordGoneSaysSoShowsTheStoredRowsAndStoresNothing) {
    using catalogue::CatalogueController;
    struct Action {
        const char* what;
        std::function<void(CatalogueController&)> run;
        const wchar_t* text;
        bool inPlaceToo;
        bool needsFolders = false;
    };
    const Action actions[] = {
        {"opened (Enter)", [](CatalogueController& c) { c.activate(); }, recordNotFoundText, false},
        {"copied", [](CatalogueController& c) { c.command(catalogue::copyRecord); }, recordNotFoundText, false},
        {"chosen", [](CatalogueController& c) { c.loadSelected(); }, recordNotFoundText, true},
        {"moved to a folder", [](CatalogueController& c) { c.moveSelected(4711); }, recordNotFoundText, false,
         true},
        {"deleted", [](CatalogueController& c) { c.command(catalogue::deleteRecord); }, recordAlreadyDeletedText,
         false},
    };
    for (const auto& kind : this->kinds()) {
        SCOPED_TRACE(kind.what);
        const std::int32_t key = kind.storeOnA();
        ASSERT_EQ(this->count(kind.table, L"id = " + std::to_wstring(key)), L"1");
        runOnOtherDesktop(this->folderText(), [&](ApplicationData& data) { kind.deleteOnB(data, key); });
        ASSERT_EQ(this->count(kind.table, L"id = " + std::to_wstring(key)), L"0");
        const std::wstring rowsLeft = this->count(kind.table);

        Catalogue shown = kind.catalogue();
        for (const Action& action : actions) {
            if ((!kind.dialog && !action.inPlaceToo) || (action.needsFolders && !shown.description.folders))
                continue;
            SCOPED_TRACE(action.what);
            RecordingPageView view;
            view.cursorKey = key;
            CatalogueController controller(shown.description, *shown.records, view);
            EXPECT_EQ(boxAfter(view, [&] { action.run(controller); }), tools::translate(action.text));
            EXPECT_EQ(view.refreshes, 1) << "the page shows the stored rows";
            EXPECT_TRUE(view.kept.empty());
            EXPECT_EQ(this->dialogs, 0);
            EXPECT_EQ(this->count(kind.table), rowsLeft);
        }
        EXPECT_EQ(this->count(kind.table, L"id = " + std::to_wstring(key)), L"0");
    }
    // What A's order took out of stock stayed taken back by B.
    EXPECT_EQ(this->stockInDatabase(), 16);
}

}  // namespace
}  // namespace qz::Tavrin::testing
