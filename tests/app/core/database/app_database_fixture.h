#pragma once
// The program's data layer on a fresh database of each backend: an
// application data object opened as at start-up, a test connection of its
// own to look at the rows, and helpers to save catalogue records as the
// catalogue pages do.
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "app/core/database/application_data.h"
#include "app/core/database/database_structure.h"
#include "meta/pointer_class.h"
#include "odbc/driver_info.h"
#include "odbc/odbc_error.h"
#include "odbc/transaction.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/output_serializer.h"
#include "pvn/fixtures.h"
#include "pvn/sheet_balance.h"
#include "support/odbc_backend.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {

using namespace qz::odbc::testing;

// The log lines that are no statement text.
inline std::vector<std::wstring> messageLines(const LogWatch& log) {
    std::vector<std::wstring> result;
    for (const std::wstring& line : log.lines())
        if (line.rfind(L"getBoundText()", 0) != 0) result.push_back(line);
    return result;
}

// Whether wanted appears in lines in this order (other lines between).
inline bool containsInOrder(const std::vector<std::wstring>& lines,
                            const std::vector<std::wstring>& wanted) {
    std::size_t next = 0;
    for (const std::wstring& line : lines)
        if (next < wanted.size() && line == wanted[next]) ++next;
    return next == wanted.size();
}

inline std::vector<std::wstring> upgradeLines(int number, bool done) {
    const std::wstring n = std::to_wstring(number);
    return {L"Обновляется структура БД #" + n + L"...",
            L"Обновление #" + n + (done ? L" структуры БД завершено" : L" структуры БД прервано")};
}

// Seven sheets of the material, 2 × 1.5 metres, cut on the machine.
inline std::shared_ptr<pvn::SheetBalance> sheetStockOf(std::shared_ptr<pvn::Material> material,
                                                       const std::shared_ptr<cutting::Tool>& tool) {
    auto stock = std::make_shared<pvn::SheetBalance>();
    stock->material = std::move(material);
    stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(
        cutting::testing::format(tool, 2.0, 1.5), 7);
    return stock;
}

// What a user types into a new stock record's dialog: 12 sheets «L2070N» of
// the material, 2.07 × 1.83 metres, cut on the machine.
inline void typeNewSheetStock(pvn::SheetBalance& record, const std::shared_ptr<pvn::Material>& material,
                              const std::shared_ptr<cutting::Tool>& tool) {
    record.material = material;
    auto& format = *record.sheetBatch->sheetScheme;
    format.label = L"L2070N";
    format.setWidth(2.07);
    format.setHeight(1.83);
    format.cutPolicy->tool = tool;
    record.sheetBatch->quantity = 12;
}

// Saves one record (and what it reaches) in its own transaction.
template <class C>
void saveRecord(ApplicationData& data, std::shared_ptr<typename C::Type> object) {
    odbc::Transaction transaction(data.getDataConnection());
    odbc_persistence::OutputODBCSerializer serializer(data.getDataConnection(), data.getValueRegistry(),
                                                      nullptr);
    odbc_persistence::saveValue(meta::SPClass<C>::instance(), serializer, &object);
    transaction.commit();
}

// The record of key as its rows hold it, past the live objects, read on
// connection (a test's own, so that what the program left open stays visible).
template <class C>
std::shared_ptr<typename C::Type> loadFreshOn(odbc::Connection& connection, std::int32_t key) {
    odbc_persistence::InputODBCSerializer serializer(
        connection, std::make_shared<persistence::WeakControlledValueRegistry>(), nullptr);
    std::shared_ptr<typename C::Type> result;
    odbc_persistence::loadValue(meta::SPClass<C>::instance(), serializer, key, &result);
    connection.commit();
    return result;
}

template <class Backend>
class AppDatabaseTest : public DatabaseTest<Backend> {
protected:
    void SetUp() override {
        pvn::testing::setUpModel();
        DatabaseTest<Backend>::SetUp();
    }

    void TearDown() override {
        app.reset();
        DatabaseTest<Backend>::TearDown();
    }

    // A new application data object opened on the test's database, the
    // previous one closed first.
    ApplicationData& start() {
        app.reset();
        app = std::make_unique<ApplicationData>();
        app->openDatabase(this->folderText());
        return *app;
    }

    // The data of a desktop whose connections go through a relay listening
    // in relayFolder to the test's server (PostgreSQL only).
    std::unique_ptr<ApplicationData> desktopThrough(const fs::path& relayFolder) {
        const fs::path folder = this->scratch / "relayed";
        fs::create_directories(folder);
        this->backend.writeDsnThrough(folder, relayFolder);
        auto desktop = std::make_unique<ApplicationData>();
        desktop->openDatabase(folder.wstring() + L"/");
        return desktop;
    }

    template <class C>
    void save(std::shared_ptr<typename C::Type> object) {
        saveRecord<C>(*app, std::move(object));
    }

    // Loaded afresh from the rows, past the live objects, on the test's own
    // connection: what the program's connection left open stays for the
    // tests to see.
    template <class C>
    std::shared_ptr<typename C::Type> loadFresh(std::int32_t key) {
        return loadFreshOn<C>(*this->connection, key);
    }

    // Whether another desktop can change the table at once: on SQLite its
    // write waits out a short busy timeout while any transaction holds the
    // database, on PostgreSQL its ALTER TABLE waits for every open
    // transaction that read the table. A failure names what was waited for.
    ::testing::AssertionResult anotherDesktopAlters(const std::wstring& table) {
        static int probes = 0;
        const std::wstring column = L"lockProbe" + std::to_wstring(++probes);
        try {
            auto other = otherDesktop();
            DatabaseTest<Backend>::run(*other, L"ALTER TABLE " + table + L" ADD " + column + L" INTEGER");
            DatabaseTest<Backend>::run(*other, L"ALTER TABLE " + table + L" DROP COLUMN " + column);
            return ::testing::AssertionSuccess();
        } catch (const odbc::odbc_error& error) {
            return ::testing::AssertionFailure() << "another desktop cannot alter " << tools::toNarrow(table)
                                                 << ": " << tools::toNarrow(error.getDiagnostics());
        } catch (const std::exception& error) {
            return ::testing::AssertionFailure() << "another desktop cannot alter " << tools::toNarrow(table)
                                                 << ": " << error.what();
        }
    }

    // The upper-cased names of the tables the test connection sees.
    std::set<std::wstring> tables() {
        std::set<std::wstring> names;
        for (const std::wstring& name : odbc::getTableNames(*this->connection))
            names.insert(tools::toUpper(name));
        this->connection->commit();
        return names;
    }

    int rows(const std::wstring& table) {
        const int count = this->countRows(*this->connection, table);
        this->connection->commit();
        return count;
    }

    // The integer texts of the query's first column, row by row (NULL as "").
    std::vector<std::wstring> column(const std::wstring& query) {
        odbc::Recordset rs(L"", *this->connection);
        rs.executeQuery(query);
        std::vector<std::wstring> values;
        while (rs.fetch()) {
            const auto& holder = rs.getColumn(0)->holder;
            values.push_back(holder->isNull() ? std::wstring() : holder->getAsString());
        }
        rs.closeCursor();
        this->connection->commit();
        return values;
    }

    void run(const std::wstring& text) { DatabaseTest<Backend>::run(text); }

    // An auto-commit connection of a second desktop that gives up on a lock
    // within a second or two.
    std::unique_ptr<odbc::Connection> otherDesktop() {
        const fs::path folder = this->scratch / "other";
        fs::create_directories(folder);
        if constexpr (std::is_same_v<Backend, SqliteBackend>)
            writeDsnFile(folder, {"Driver=SQLite3", "Database=" + this->backend.databaseFile.string(),
                                  "FKSupport=1", "Timeout=1000"});
        else
            this->backend.writeDsn(folder);
        auto other = std::make_unique<odbc::Connection>(
            odbc::fileDataSourceConnectionString(folder.wstring() + L"/"));
        other->setAutoCommit(true);
        other->connect();
        if constexpr (!std::is_same_v<Backend, SqliteBackend>)
            DatabaseTest<Backend>::run(*other, L"SET lock_timeout = '2s'");
        return other;
    }

    bool onSqlite() const { return std::string(Backend::name) == "SQLite"; }

    std::unique_ptr<ApplicationData> app;
};

}  // namespace qz::Tavrin::testing
