// One catalogue record deleted on two desktops at once, on both databases:
// desktop B, a process of its own, has deleted the record and holds its
// write open until this desktop's Delete has begun (on PostgreSQL, until it
// waits for B's locks), then commits. This desktop's Delete is told in the
// program's words that the record is gone already, and the record goes
// whole: nothing that hung from it is left, and nothing else is touched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/recording_page_view.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc_persistence/delete_serializer.h"
#include "pvn/pvn_classes.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

using namespace std::chrono_literals;
using TableRows = std::map<std::wstring, int>;

// A record dialog that must not open: the count tells.
template <class T>
catalogue::EditRecord<T> noDialog(int& opened) {
    return [&opened](const std::shared_ptr<T>&, const catalogue::OkStep&) {
        ++opened;
        return false;
    };
}

// Desktop B's deletion of the record, held open until this desktop's Delete
// has begun: on PostgreSQL until B's session blocks another (this
// desktop's deletion waits for B's locks), on SQLite, where that deletion
// waits for the file's write lock unseen, a moment past its start.
std::string deleteHoldingUntilTheOtherDeletes(ApplicationData& data, const meta::IXPClass& descriptor,
                                              std::int32_t key, const Signals& signals, bool sqlite) {
    odbc::Connection& connection = data.getDataConnection();
    std::string report = "ok";
    odbc::writeToDatabase(connection, [&] {
        odbc_persistence::DeleteODBCSerializer serializer(connection, data.getValueRegistry(), nullptr);
        odbc_persistence::deleteValue(descriptor, serializer, key);
        signals.raise("deleted");
        signals.waitFor("deleting");
        if (sqlite) return std::this_thread::sleep_for(300ms);
        odbc::Recordset blocked(L"", connection);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            blocked.executeQuery(
                L"SELECT COUNT(*) AS waiting FROM pg_stat_activity WHERE pg_backend_pid() = ANY(pg_blocking_pids(pid))");
            const bool waits = blocked.fetch() && blocked.getColumn(0)->holder->getAsString() != L"0";
            blocked.closeCursor();
            if (waits) return;
            if (std::chrono::steady_clock::now() > deadline) {
                report = "the other desktop's deletion never waited for this one's";
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
    });
    return report;
}

template <class Backend>
class RecordDeletedAtOnceTest : public AppDatabaseTest<Backend> {
protected:
    // What the records link to without owning it: a machine, a board and its
    // substitution, a hinge and a part scheme.
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->start();
        tool = cutting::testing::machine(0.004);
        board = pvn::testing::material(L"ЛДСП Бук");
        hinge = pvn::testing::material(L"Петля", false, pvn::Material::hardwareClass);
        boardSubstitution = pvn::testing::substitution(L"Плита");
        this->template save<cutting::ToolClass>(tool);
        this->template save<pvn::MaterialClass>(board);
        this->template save<pvn::MaterialClass>(hinge);
        this->template save<pvn::SubstitutionClass>(boardSubstitution);
        shelf = pvn::testing::catalogPart(L"П1", boardSubstitution);
        this->template save<pvn::PartProductionSchemeClass>(shelf);
    }

    void TearDown() override {
        shelf.reset();
        boardSubstitution.reset();
        hinge.reset();
        board.reset();
        tool.reset();
        AppDatabaseTest<Backend>::TearDown();
    }

    // One kind of record: its page, how one is made, and the tables of the
    // rows a save of it writes and that stay once it is deleted (shared
    // objects it reaches).
    struct Kind {
        const char* what;
        const meta::IXPClass& descriptor;
        std::function<std::int32_t()> store;
        std::function<catalogue::Description()> page;
        std::function<std::unique_ptr<catalogue::CatalogueRecords>()> records;
        std::set<std::wstring> staying;
        // Deleted in place on its page, not through the page's controller.
        bool inPlace = false;
    };

    template <class C>
    Kind kind(const char* what, std::function<std::shared_ptr<typename C::Type>()> make,
              std::function<catalogue::Description()> page, std::set<std::wstring> staying = {}) {
        return Kind{what,
                    meta::SPClass<C>::instance(),
                    [this, make] {
                        auto record = make();
                        this->template save<C>(record);
                        return static_cast<std::int32_t>(record->getId());
                    },
                    std::move(page),
                    [this] {
                        return std::make_unique<StoredRecords<C>>(
                            CatalogueDatabase{this->app->getDataConnection(), this->app->getValueRegistry()});
                    },
                    std::move(staying)};
    }

    std::vector<Kind> kinds() {
        using namespace catalogue;
        std::vector<Kind> all{
            kind<pvn::SheetBalanceClass>(
                "a «Листы» record with its sheets", [this] { return sheetStockOf(board, tool); },
                [this] { return sheetStockCatalogue(noDialog<pvn::SheetBalance>(dialogs)); },
                {L"SHEETSCHEME", L"SHEETCUTPOLICY"}),
            kind<pvn::MaterialClass>(
                "a material", [] { return pvn::testing::material(L"Кромка 2 мм"); },
                [this] { return materialsCatalogue(false, noDialog<pvn::Material>(dialogs)); }),
            kind<pvn::ItemClass>(
                "a product with its part and material lines",
                [this] {
                    auto product = pvn::testing::item(L"Тумба");
                    product->productionScheme.parts.push_back(pvn::testing::partLine(shelf, 2));
                    product->productionScheme.materials.push_back(pvn::testing::materialLine(hinge, 4));
                    return product;
                },
                [this] { return itemsCatalogue(false, noDialog<pvn::Item>(dialogs)); }),
            kind<pvn::PartProductionSchemeClass>(
                "a part scheme with its part", [this] { return pvn::testing::catalogPart(L"П2", boardSubstitution); },
                [this] { return partsCatalogue(false, noDialog<pvn::PartProductionScheme>(dialogs)); },
                {L"PARTSCHEME"}),
            kind<cutting::ToolClass>(
                "a machine with its trims", [] { return cutting::testing::machine(0.0032); },
                [this] { return toolsCatalogue(false, noDialog<cutting::Tool>(dialogs)); }),
            kind<pvn::SubstitutionClass>(
                "a «Замены» record", [] { return pvn::testing::substitution(L"Кромка"); },
                [] { return substitutionsCatalogue(false, [] { return 0; }); }),
        };
        // The «Замены» page deletes its row in place; the record goes through
        // its catalogue's records.
        all.back().inPlace = true;
        return all;
    }

    // Every table's row count, by upper-cased name, but the key table's
    // (PostgreSQL keeps it among the data).
    TableRows tableRows() {
        TableRows counts;
        for (const std::wstring& table : this->tables())
            if (table != L"ID") counts[table] = this->rows(table);
        return counts;
    }

    std::shared_ptr<cutting::Tool> tool;
    std::shared_ptr<pvn::Material> board;
    std::shared_ptr<pvn::Material> hinge;
    std::shared_ptr<pvn::Substitution> boardSubstitution;
    std::shared_ptr<pvn::PartProductionScheme> shelf;
    int dialogs = 0;
};

TYPED_TEST_SUITE(RecordDeletedAtOnceTest, Backends, BackendNames);

TYPED_TEST(RecordDeletedAtOnceTest, TheDeletionBehindTheOtherDesktopsIsToldTheRecordIsGoneAndNothingIsLeftHalfDeleted) {
    const bool sqlite = std::is_same_v<TypeParam, SqliteBackend>;
    int round = 0;
    for (const auto& kind : this->kinds()) {
        SCOPED_TRACE(kind.what);
        const TableRows before = this->tableRows();
        const std::int32_t key = kind.store();
        const TableRows stored = this->tableRows();

        const std::filesystem::path signalFolder = this->scratch / ("deleting" + std::to_string(++round));
        std::filesystem::create_directories(signalFolder);
        const Signals signals(signalFolder);
        const std::wstring folder = this->folderText();
        const meta::IXPClass& descriptor = kind.descriptor;
        DesktopProcesses other;
        other.start([=, &descriptor] {
            ApplicationData data;
            data.openDatabase(folder);
            return deleteHoldingUntilTheOtherDeletes(data, descriptor, key, signals, sqlite);
        });

        // This desktop's page still lists the record; the user presses Delete
        // and answers «Да».
        signals.waitFor("deleted");
        const catalogue::Description page = kind.page();
        const auto records = kind.records();
        RecordingPageView view;
        view.cursorKey = key;
        catalogue::CatalogueController controller(page, *records, view);
        signals.raise("deleting");
        if (!kind.inPlace) {
            controller.command(catalogue::deleteRecord);
        } else {
            try {
                records->remove(key);
            } catch (const record_deleted_elsewhere& refusal) {
                view.boxes.push_back(tools::toWide(refusal.what()));
            }
        }
        for (const DesktopOutcome& outcome : other.wait(std::chrono::seconds(60)))
            EXPECT_EQ(outcome.status, 0) << outcome.report;

        EXPECT_EQ(view.boxes, std::vector<std::wstring>{tools::translate(recordAlreadyDeletedText)});
        if (!kind.inPlace) EXPECT_EQ(view.refreshes, 1) << "the page shows the stored rows";
        EXPECT_EQ(this->dialogs, 0);
        // Every row the record's save wrote is gone but those of what it
        // shares with others; no other row changed.
        const TableRows after = this->tableRows();
        for (const auto& [table, rows] : after) {
            SCOPED_TRACE(tools::toNarrow(table));
            EXPECT_EQ(rows, kind.staying.count(table) ? stored.at(table) : before.at(table));
        }
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
