// A key source that hands out keys again (its table restored from an older
// backup, or a key table of each desktop's own) gives a new order, record or
// folder a key that another desktop's row holds. The write never takes that
// row for its own: it takes its keys back, moves the key source above the
// keys in use and stores the new one under keys of its own at once, every
// stored row left as it was. A write whose repeat meets a taken key again
// says so in the program's words with nothing written, and any write that
// does not go through leaves no key it drew in the objects or the registry.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/stored_folders.h"
#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "app/core/orders/order_operations_fixture.h"
#include "app/core/snapshots/record_snapshot.h"
#include "odbc/statement.h"
#include "odbc/taken_key.h"
#include "odbc_persistence/id_generator.h"
#include "persistence/id_support.h"
#include "support/row_dump.h"
#include "support/stuck_key_source.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

using odbc_persistence::ODBCIdGenerator;

using qz::testing::StuckKeySource;

using LiveObjects = std::set<std::pair<std::wstring, const void*>>;

// Every live object of the registry, by class.
LiveObjects liveObjects(const persistence::WeakControlledValueRegistry& registry) {
    LiveObjects objects;
    registry.forEachLive([&](const std::wstring& typeName, const std::shared_ptr<void>& object) {
        objects.emplace(typeName, object.get());
    });
    return objects;
}

// The class names of the registry's live objects that before lacks.
std::vector<std::wstring> addedTo(const persistence::WeakControlledValueRegistry& registry, const LiveObjects& before) {
    std::vector<std::wstring> added;
    for (const auto& entry : liveObjects(registry))
        if (!before.count(entry)) added.push_back(entry.first);
    return added;
}

// A new order of one part, as a user types it.
std::shared_ptr<pvn::Order> typeNewOrder(OrderOperations& operations, ApplicationData& data, const std::wstring& label,
                                         const std::shared_ptr<pvn::Material>& material) {
    operations.newOrder();
    auto order = data.getCurrentOrder();
    order->label = label;
    order->customer = L"Заказчик " + label;
    order->parts.emplace_back(cutting::makePartScheme(L"П", L"Полка " + label, false, 0.5, 0.3), 3);
    if (material) order->parts.back().setMaterial(material);
    order->rebuildTasks();
    return order;
}

std::wstring keyText(std::int32_t key) { return std::to_wstring(key); }

template <class Backend>
class TakenKeysTest : public OrderOperationsTest<Backend> {
protected:
    ODBCIdGenerator& keySource() { return dynamic_cast<ODBCIdGenerator&>(persistence::currentIdGenerator()); }

    // The key table's rows by sequence name, read on the desktop's key connection.
    std::map<std::wstring, std::int32_t> keyTableRows() {
        odbc::Recordset rows(L"", this->app->getKeyConnection());
        rows.executeQuery(L"SELECT name, id FROM " + keySource().getTableName());
        std::map<std::wstring, std::int32_t> values;
        while (rows.fetch())
            values[rows.getColumn(0)->holder->getAsString()] = std::stoi(rows.getColumn(1)->holder->getAsString());
        rows.closeCursor();
        return values;
    }
    void runOnKeyTable(const std::wstring& statement) {
        odbc::Statement run(this->app->getKeyConnection());
        run.setText(statement);
        run.execute(true);
    }
    void restoreKeyTable(const std::map<std::wstring, std::int32_t>& backup) {
        for (const auto& [name, value] : backup)
            runOnKeyTable(L"UPDATE " + keySource().getTableName() + L" SET id = " + keyText(value) + L" WHERE name = '" +
                          name + L"'");
    }

    // The key table restored from a backup one block older, and the desktop
    // started anew: each sequence hands out its last block again, whose first
    // keys the rows stored so far hold.
    void handOutTheLastBlocksAgain() {
        runOnKeyTable(L"UPDATE " + keySource().getTableName() + L" SET id = id - " +
                      keyText(ODBCIdGenerator::blockSize));
        restart();
    }
    void restart() {
        this->operations.reset();
        this->start();
        this->operations = std::make_unique<OrderOperations>(*this->app, &this->busy);
    }

    CatalogueDatabase catalogue() { return {this->app->getDataConnection(), this->app->getValueRegistry()}; }
    std::vector<std::wstring> rowsNow() { return odbc_persistence::testing::dumpRows(*this->connection, true); }
    // Every row of before is stored still, as it was.
    void expectKept(const std::vector<std::wstring>& before) {
        const std::vector<std::wstring> after = rowsNow();
        const std::set<std::wstring> stored(after.begin(), after.end());
        for (const std::wstring& row : before) EXPECT_TRUE(stored.count(row)) << "written over: " << tools::toNarrow(row);
    }
    std::wstring stored(const std::wstring& query) {
        const auto values = this->column(query);
        return values.empty() ? L"(no row)" : values.front();
    }
};
TYPED_TEST_SUITE(TakenKeysTest, Backends, BackendNames);

TYPED_TEST(TakenKeysTest, ANewOrderUnderAnotherDesktopsKeysIsStoredUnderKeysOfItsOwn) {
    this->prepare(7, 2);
    std::set<std::int32_t> others = {this->app->getCurrentOrder()->getId()};
    // A snapshot (the cut map's undo history, a report) draws the keys of an
    // order cut before its first save; otherwise the save draws them.
    for (const bool drawnBefore : {false, true}) {
        SCOPED_TRACE(drawnBefore ? "keys drawn by a snapshot" : "keys drawn by the save");
        const auto before = this->rowsNow();
        this->handOutTheLastBlocksAgain();
        const std::wstring label = drawnBefore ? L"З-9" : L"З-8";
        const auto order = typeNewOrder(*this->operations, *this->app, label, this->board);
        const auto part = order->parts.back().partScheme;
        order->tasks.at(this->board)->patterns.emplace_back(pvn::testing::rowsPattern(this->format, {{part, 2}}), 1);
        std::optional<RecordSnapshot<pvn::OrderClass>> undo;
        if (drawnBefore) {
            undo.emplace(order, this->app->getValueRegistry());
            ASSERT_TRUE(others.count(order->peekId()));
        }

        ASSERT_NO_THROW(this->operations->saveOrder());
        EXPECT_FALSE(others.count(order->peekId()));
        this->expectKept(before);
        EXPECT_EQ(this->stored(L"SELECT label FROM Orders WHERE id = " + keyText(order->getId())), label);
        EXPECT_EQ(this->rows(L"Orders"), static_cast<int>(others.size()) + 1);
        // Saved again it writes its own rows only.
        order->customer = L"Сидоров";
        ASSERT_NO_THROW(this->operations->saveOrder());
        this->expectKept(before);
        EXPECT_EQ(this->stored(L"SELECT customer FROM Orders WHERE id = " + keyText(order->getId())), L"Сидоров");
        others.insert(order->getId());
    }
}

TYPED_TEST(TakenKeysTest, ANewMaterialUnderAnotherDesktopsKeyIsStoredUnderAKeyOfItsOwn) {
    this->prepare(7, 1);
    // The material dialog draws the key before the save; a record saved
    // from elsewhere draws it in the save.
    for (const bool drawnBefore : {true, false}) {
        SCOPED_TRACE(drawnBefore ? "key drawn by the dialog" : "key drawn by the save");
        const std::int32_t taken = this->board->getId();
        const auto before = this->rowsNow();
        this->handOutTheLastBlocksAgain();
        auto material = pvn::testing::material(drawnBefore ? L"МДФ 16" : L"МДФ 19");
        if (drawnBefore) {
            ASSERT_EQ(material->getId(), taken);
        }

        KnownRecordRows known;
        ASSERT_NO_THROW(known.save<pvn::MaterialClass>(this->catalogue(), material));
        EXPECT_NE(material->peekId(), taken);
        this->expectKept(before);
        EXPECT_EQ(this->stored(L"SELECT name FROM Material WHERE id = " + keyText(material->getId())), material->name);
        // The row it stored is the one it knows: saved again, it writes that row.
        material->name += L" ЛДСП";
        ASSERT_NO_THROW(known.save<pvn::MaterialClass>(this->catalogue(), material));
        this->expectKept(before);
        EXPECT_EQ(this->stored(L"SELECT name FROM Material WHERE id = " + keyText(material->getId())), material->name);
        this->board = material;  // the first key of the block just taken
    }
}

TYPED_TEST(TakenKeysTest, ANewFolderUnderAnotherDesktopsKeyIsStoredUnderAKeyOfItsOwn) {
    {
        auto& data = this->app->getDataConnection();
        const auto root = loadRubricRoot(data, L"materials", L"Материалы");
        addRubric(data, root, root, L"Кухни");
    }
    const auto before = this->rowsNow();
    this->handOutTheLastBlocksAgain();

    auto& data = this->app->getDataConnection();
    const auto root = loadRubricRoot(data, L"materials", L"Материалы");
    std::shared_ptr<Rubric> made;
    ASSERT_NO_THROW(made = addRubric(data, root, root, L"Плиты"));
    this->expectKept(before);
    EXPECT_EQ(this->stored(L"SELECT name FROM " + folderTable() + L" WHERE id = " + keyText(made->getId())), L"Плиты");
    EXPECT_EQ(pathsOf(*loadRubricRoot(data, L"materials", L"Материалы")),
              (std::vector<std::wstring>{L"Кухни", L"Плиты"}));
}

// The repeat meets a taken key again: said in the program's words, nothing
// written, no key left in the new objects or the registry.
TYPED_TEST(TakenKeysTest, ARepeatThatMeetsATakenKeyAgainIsRefusedWithNothingWritten) {
    this->prepare(7, 1);
    const std::string refusal = tools::toNarrow(tools::translate(odbc::takenKeyText));
    auto& data = this->app->getDataConnection();
    const auto root = loadRubricRoot(data, L"materials", L"Материалы");
    const auto registry = this->app->getValueRegistry();

    struct Case {
        const char* what;
        std::int32_t stuckAt;
        std::function<void()> write;
    };
    const auto material = pvn::testing::material(L"МДФ 16");
    const Case cases[] = {
        {"a material", this->board->getId(),
         [&] {
             KnownRecordRows known;
             known.save<pvn::MaterialClass>(this->catalogue(), material);
         }},
        {"an order", this->app->getCurrentOrder()->getId(),
         [&] {
             typeNewOrder(*this->operations, *this->app, L"З-8", nullptr);
             this->operations->saveOrder();
         }},
        {"a folder", root->getId(),
         [&] { addRubric(data, root, root, L"Плиты"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = this->rowsNow();
        const auto live = liveObjects(*registry);
        auto stuck = std::make_unique<StuckKeySource>(c.stuckAt);
        StuckKeySource& source = *stuck;
        persistence::setCurrentIdGenerator(std::move(stuck));
        try {
            c.write();
            ADD_FAILURE() << "stored";
        } catch (const odbc::taken_key_error& error) {
            EXPECT_EQ(error.what(), refusal);
        }
        EXPECT_EQ(source.moves, 1);
        EXPECT_EQ(this->rowsNow(), before);
        EXPECT_EQ(addedTo(*registry, live), std::vector<std::wstring>{});
    }
    EXPECT_EQ(material->peekId(), 0);
    EXPECT_EQ(this->app->getCurrentOrder()->peekId(), 0);
    EXPECT_TRUE(root->rubrics.empty());
}

// A write refused for anything but a lost connection leaves no key it drew:
// a later save of the same objects draws anew, and never takes a row that
// another desktop stored meanwhile under one of those keys for its own.
TYPED_TEST(TakenKeysTest, AFailedWriteGivesBackTheKeysItDrew) {
    this->prepare(7, 1);
    const auto glass = pvn::testing::material(L"Стекло");
    this->template save<pvn::MaterialClass>(glass);
    // Another desktop deleted the material the new order's part is of.
    this->run(L"DELETE FROM Material WHERE id = " + keyText(glass->getId()));
    this->connection->commit();
    const auto registry = this->app->getValueRegistry();
    const auto live = liveObjects(*registry);
    const auto before = this->rowsNow();

    const auto order = typeNewOrder(*this->operations, *this->app, L"З-8", glass);
    EXPECT_THROW(this->operations->saveOrder(), odbc::odbc_error);
    EXPECT_EQ(this->rowsNow(), before);
    EXPECT_EQ(order->peekId(), 0);
    for (const auto& part : order->parts) EXPECT_EQ(part.partScheme->peekId(), 0);
    for (const auto& [material, task] : order->tasks) EXPECT_EQ(task->peekId(), 0);
    EXPECT_EQ(addedTo(*registry, live), std::vector<std::wstring>{});
}

// Two desktops whose key sources hand out the same keys save orders,
// materials and folders at the same moment: each is stored under keys of
// its own, none written over another's.
TYPED_TEST(TakenKeysTest, TwoDesktopsHandedTheSameKeysStoreEachRecordUnderKeysOfItsOwn) {
    constexpr int rounds = 3;
    this->prepare(7, 1);
    const auto root = loadRubricRoot(this->app->getDataConnection(), L"materials", L"Материалы");
    addRubric(this->app->getDataConnection(), root, root, L"Плиты");
    const auto backup = this->keyTableRows();
    const std::wstring orderSequence = pvn::OrderClass::instance().getTypeName();
    const std::wstring folder = this->folderText();
    const Signals signals(this->scratch);
    DesktopProcesses desktops;
    for (int desktop = 0; desktop < 2; ++desktop) {
        desktops.start([=] {
            ApplicationData data;
            data.openDatabase(folder);
            // A block of every sequence, the other desktop's too.
            std::ostringstream report;
            report << "ok";
            for (const auto& [name, value] : backup) {
                const std::int32_t first = persistence::currentIdGenerator().nextId(name);
                if (name == orderSequence) report << "\nH " << first;
            }
            signals.markReady(desktop);
            signals.waitGo();
            OrderOperations operations(data);
            const CatalogueDatabase db{data.getDataConnection(), data.getValueRegistry()};
            KnownRecordRows known;
            const auto root = loadRubricRoot(data.getDataConnection(), L"materials", L"Материалы");
            for (int round = 1; round <= rounds; ++round) {
                const std::wstring name = L"Д" + std::to_wstring(desktop) + L"-" + std::to_wstring(round);
                try {
                    const auto order = typeNewOrder(operations, data, name, nullptr);
                    operations.saveOrder();
                    report << "\nO " << order->getId() << " " << tools::toNarrow(name);
                    auto material = pvn::testing::material(name);
                    if (round % 2) material->getId();  // as its dialog does
                    known.save<pvn::MaterialClass>(db, material);
                    report << "\nM " << material->getId() << " " << tools::toNarrow(name);
                    report << "\nF " << addRubric(data.getDataConnection(), root, root, name)->getId() << " "
                           << tools::toNarrow(name);
                } catch (const std::exception& error) {
                    report << "\nE " << error.what();
                }
            }
            return report.str();
        });
        signals.waitReady(desktop + 1);
        // The next desktop is handed the same blocks.
        if (desktop == 0) this->restoreKeyTable(backup);
    }
    const auto before = this->rowsNow();
    signals.go();

    std::set<std::string> firstKeys;
    std::map<std::string, std::map<std::int32_t, std::string>> stored;  // by kind, key: name
    for (const DesktopOutcome& outcome : desktops.wait(std::chrono::seconds(180))) {
        ASSERT_EQ(outcome.status, 0) << outcome.report;
        std::istringstream lines(outcome.report);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string kind, name;
            std::int32_t key = 0;
            fields >> kind;
            if (kind == "E") ADD_FAILURE() << line;
            if (!(fields >> key)) continue;
            if (kind == "H") {
                firstKeys.insert(std::to_string(key));
                continue;
            }
            fields >> name;
            EXPECT_TRUE(stored[kind].emplace(key, name).second) << "two records under " << line;
        }
    }
    EXPECT_EQ(firstKeys.size(), 1u) << "the desktops were not handed the same keys";
    this->expectKept(before);
    const std::map<std::string, std::wstring> queries = {
        {"O", L"SELECT label FROM Orders WHERE id = "},
        {"M", L"SELECT name FROM Material WHERE id = "},
        {"F", L"SELECT name FROM " + folderTable() + L" WHERE id = "}};
    for (const auto& [kind, query] : queries) {
        EXPECT_EQ(stored[kind].size(), 2u * rounds) << kind;
        for (const auto& [key, name] : stored[kind])
            EXPECT_EQ(tools::toNarrow(this->stored(query + keyText(key))), name) << kind << " " << key;
    }
    EXPECT_EQ(this->rows(L"Orders"), 1 + 2 * rounds);
}

}  // namespace
}  // namespace qz::Tavrin::testing
