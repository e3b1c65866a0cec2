// Saves a large order (hundreds of lines, dozens of tasks with patterns) to
// a fresh database and loads it back, and prints rows per second each way;
// then saves it again after one part's size changed.
//
//   persistence_bench sqlite|postgresql [lines] [materials] [delay-ms]
//
// PostgreSQL needs the cluster that bench/run_persistence_bench.sh starts; the
// driver reaches it through a relay that counts round trips and holds every
// answer back by delay-ms (0 by default), as a shop's network would. Beside
// the times stand the statements run and, on PostgreSQL, the round trips.
// With QZ_BENCH_STATEMENTS set, each phase also lists its statements by text;
// with QZ_BENCH_KEY_TABLE set, keys come from the database's key table.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "odbc/driver_info.h"
#include "odbc/transaction.h"
#include "odbc_persistence/id_generator.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/model_database.h"
#include "odbc_persistence/output_serializer.h"
#include "odbc_persistence/structure_builder.h"
#include "support/server_relay.h"
#include "support/odbc_backend.h"

namespace {

using namespace qz;
using Clock = std::chrono::steady_clock;

template <class C>
void save(odbc::Connection& connection, const std::shared_ptr<persistence::WeakControlledValueRegistry>& live,
          std::shared_ptr<typename C::Type> object) {
    odbc::Transaction transaction(connection);
    odbc_persistence::OutputODBCSerializer serializer(connection, live, nullptr);
    odbc_persistence::saveValue(meta::SPClass<C>::instance(), serializer, &object);
    transaction.commit();
}

long totalRows(odbc::Connection& connection) {
    long rows = 0;
    for (const std::wstring& table : odbc::getTableNames(connection)) {
        odbc::Recordset rs(L"", connection);
        rs.executeQuery(L"SELECT COUNT(*) AS rowCount FROM " + table);
        if (rs.fetch()) rows += std::stol(rs.getColumnByName(L"rowCount")->holder->getAsString());
        rs.closeCursor();
    }
    connection.commit();
    return rows;
}

// What one phase of the benchmark cost.
struct Phase {
    double seconds = 0;
    std::size_t statements = 0;
    long roundTrips = -1;  // none through the relay (SQLite)
};

template <class Work>
Phase measure(const qz::odbc::testing::ServerRelay* proxy, Work work) {
    odbc::testing::LogWatch log;
    const long tripsBefore = proxy ? proxy->roundTrips() : 0;
    const auto start = Clock::now();
    work();
    Phase phase;
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto lines = log.statementLines();
    phase.statements = lines.size();
    if (std::getenv("QZ_BENCH_STATEMENTS")) {
        std::printf("-- phase\n");
        std::map<std::wstring, int> kinds;
        for (const auto& line : lines) kinds[line.substr(17)]++;
        for (const auto& [kind, count] : kinds) std::printf("%6d %ls\n", count, kind.c_str());
    }
    if (proxy) phase.roundTrips = proxy->roundTrips() - tripsBefore;
    return phase;
}

std::string tripsText(const Phase& phase) {
    return phase.roundTrips < 0 ? std::string("-") : std::to_string(phase.roundTrips);
}

template <class Backend>
int run(int lines, int materials, bool relayed, int delayMs) {
    const auto proxy = relayed ? qz::odbc::testing::relayToCluster(std::chrono::milliseconds(delayMs)) : nullptr;
    Backend backend;
    bool skip = false;
    const std::string why = Backend::unavailable(skip);
    if (!why.empty()) {
        std::fprintf(stderr, "%s: %s\n", Backend::name, why.c_str());
        return 1;
    }
    const auto scratch = odbc::testing::makeScratchFolder();
    backend.createDatabase(scratch);
    backend.writeDsn(scratch);
    int status = 0;
    {
        odbc::Connection connection(odbc::fileDataSourceConnectionString(scratch.wstring() + L"/"));
        connection.setAutoCommit(false);
        connection.setTransactionIsolation(SQL_TXN_READ_COMMITTED);
        connection.connect();

        // With QZ_BENCH_KEY_TABLE set, keys come from the key table on a
        // connection of their own, as in the program (its round trips count
        // too); otherwise from memory.
        std::unique_ptr<odbc::Connection> keyConnection;
        if (std::getenv("QZ_BENCH_KEY_TABLE")) {
            keyConnection =
                std::make_unique<odbc::Connection>(odbc::fileDataSourceConnectionString(scratch.wstring() + L"/"));
            keyConnection->setAutoCommit(true);
            keyConnection->setTransactionIsolation(SQL_TXN_READ_COMMITTED);
            keyConnection->connect();
            persistence::setCurrentIdGenerator(std::make_unique<odbc_persistence::ODBCIdGenerator>(*keyConnection, L"Id"));
        }
        pvn::testing::setUpModel();
        odbc_persistence::testing::configureProgramMapping();
        odbc_persistence::ODBCStructureBuilder builder(connection);
        for (const meta::IAggregateClass* root : odbc_persistence::testing::tableRoots()) builder.addClass(*root);
        builder.buildAll();
        connection.commit();

        const auto made = odbc_persistence::testing::makeLargeOrder(lines, materials);
        const auto& catalogue = made.catalogue;
        auto live = std::make_shared<persistence::WeakControlledValueRegistry>();
        save<cutting::ToolClass>(connection, live, catalogue.tool);
        for (const auto& record : catalogue.substitutions) save<pvn::SubstitutionClass>(connection, live, record);
        for (const auto& record : catalogue.materials) save<pvn::MaterialClass>(connection, live, record);
        for (const auto& record : catalogue.parts) save<pvn::PartProductionSchemeClass>(connection, live, record);
        for (const auto& record : catalogue.items) save<pvn::ItemClass>(connection, live, record);
        const long catalogueRows = totalRows(connection);

        // The order's row as the save wrote it: the next save is guarded by
        // it, as the program guards its saves against other desktops.
        std::optional<odbc_persistence::RowSnapshot> orderRow;
        const auto saveOrder = [&] {
            odbc::Transaction transaction(connection);
            odbc_persistence::OutputODBCSerializer serializer(connection, live, nullptr);
            if (orderRow) serializer.expectRootRow(*orderRow);
            auto order = made.order;
            odbc_persistence::saveValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, &order);
            transaction.commit();
            orderRow = serializer.getRootRow();
        };
        const Phase saving = measure(proxy.get(), saveOrder);
        const long allRows = totalRows(connection);
        const long orderRows = allRows - catalogueRows;

        // A fresh registry: every row of the order and of what it reaches is read.
        std::shared_ptr<pvn::Order> loaded;
        const Phase loading = measure(proxy.get(), [&] {
            odbc_persistence::InputODBCSerializer serializer(
                connection, std::make_shared<persistence::WeakControlledValueRegistry>(), nullptr);
            odbc_persistence::loadValue(meta::SPClass<pvn::OrderClass>::instance(), serializer,
                                        made.order->getId(), &loaded);
            connection.commit();
        });
        // The same order again after one part's size changed: what the save
        // costs when almost nothing changed.
        auto& scheme = *made.order->parts[made.order->parts.size() / 2].partScheme;
        scheme.setWidth(scheme.getWidth() + 0.015);
        const Phase resaving = measure(proxy.get(), saveOrder);
        if (!loaded || loaded->items.size() != made.order->items.size() ||
            loaded->tasks.size() != made.order->tasks.size()) {
            std::fprintf(stderr, "the order read back differs from the one saved\n");
            status = 1;
        }
        std::size_t patterns = 0;
        for (const auto& [material, task] : made.order->tasks) patterns += task->patterns.size();
        std::printf("%-10s lines %zu parts %zu tasks %zu patterns %zu%s\n", Backend::name,
                    made.order->items.size(), made.order->parts.size(), made.order->tasks.size(), patterns,
                    proxy ? (", through the relay, delay " + std::to_string(delayMs) + " ms").c_str() : "");
        std::printf("  save %6ld rows %7.3fs %8.0f rows/s  statements %6zu  round trips %6s\n", orderRows,
                    saving.seconds, orderRows / saving.seconds, saving.statements, tripsText(saving).c_str());
        std::printf("  load %6ld rows %7.3fs %8.0f rows/s  statements %6zu  round trips %6s\n", allRows,
                    loading.seconds, allRows / loading.seconds, loading.statements, tripsText(loading).c_str());
        std::printf("  save again, one part's size changed  %7.3fs  statements %6zu  round trips %6s\n",
                    resaving.seconds, resaving.statements, tripsText(resaving).c_str());
        odbc_persistence::Mapper::instance().clearRecordsetPool();
        persistence::setCurrentIdGenerator(nullptr);
    }
    backend.dropDatabase();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string backend = argc > 1 ? argv[1] : "sqlite";
    const int lines = argc > 2 ? std::atoi(argv[2]) : 300;
    const int materials = argc > 3 ? std::atoi(argv[3]) : 40;
    const int delayMs = argc > 4 ? std::atoi(argv[4]) : 0;
    if (backend == "sqlite") return run<odbc::testing::SqliteBackend>(lines, materials, false, 0);
    // Timed on the cluster's own socket, then counted through the relay.
    if (backend == "postgresql")
        return run<odbc::testing::PostgresBackend>(lines, materials, false, 0) |
               run<odbc::testing::PostgresBackend>(lines, materials, true, delayMs);
    std::fprintf(stderr, "usage: persistence_bench sqlite|postgresql [lines] [materials] [delay-ms]\n");
    return 2;
}
