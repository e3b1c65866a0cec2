// The program's own deletion of a large order (what the orders journal's
// Delete runs) and its save after its parts were brought in anew (imported
// again and cut: every part batch, pattern and cut of the order replaced),
// each beside the first save that wrote the order, on the program's data
// (ApplicationData): first with the order alone in the database, then with
// four copies of it stored besides (stored as a new order each, without
// cutting again). Then the program's start on the database that holds the
// four, and what of it the look for missing link indexes takes. Prints one
// line per step: seconds, the statements run and, on
// PostgreSQL, the round trips to the server through a relay that holds
// every answer back by delay-ms.
//
// --without-link-indexes drops the indexes of the link columns once the
// database is made, as a database of the version before them lacks them
// (the start at the end then adds them as its upgrade does). A step the
// program refuses is told with its time and run once more outside the
// program's write (no budget of waits): "<step>-raw".
//
//   order_deletion_bench sqlite|postgresql [parts] [delay-ms] [--without-link-indexes]
//
// PostgreSQL needs the cluster that bench/run_order_deletion_bench.sh starts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/database/database_structure.h"
#include "app/core/orders/order_operations.h"
#include "bench_steps.h"
#include "cutting/cutting_classes.h"
#include "large_order.h"
#include "odbc/database_work.h"
#include "odbc/driver_info.h"
#include "odbc_persistence/delete_serializer.h"
#include "odbc_persistence/output_serializer.h"
#include "order_copies.h"
#include "pvn/pvn_classes.h"
#include "support/catalogue_reads.h"
#include "tools/text.h"

namespace {

using namespace qz;
using bench::measureStep;
using bench::printStep;

constexpr int otherOrders = 4;

// The rows of the program's tables (the key table aside), and of "Orders".
struct StoredRows {
    long all = 0;
    long orders = 0;
};

StoredRows storedRows(odbc::Connection& connection) {
    return odbc::readFromDatabase(connection, [&] {
        StoredRows rows;
        for (const std::wstring& table : odbc::getTableNames(connection)) {
            if (tools::toUpper(table) == L"ID") continue;
            odbc::Recordset count(L"", connection);
            count.executeQuery(L"SELECT COUNT(*) AS stored FROM " + table);
            count.fetch();
            const long stored = std::stol(count.getColumn(0)->holder->getAsString());
            count.closeCursor();
            rows.all += stored;
            if (tools::toUpper(table) == L"ORDERS") rows.orders = stored;
        }
        return rows;
    });
}

class Bench {
public:
    Bench(Tavrin::ApplicationData& data, const odbc::testing::ServerRelay* relay, int parts)
        : data_(data), operations_(data), relay_(relay), parts_(parts) {}

    // The order, imported and cut; false when that failed.
    bool makeOrder(std::shared_ptr<pvn::Order>& order) {
        if (!order) order = std::make_shared<pvn::Order>();
        order->label = L"Большой заказ";
        // Brought in anew, as the expansion of the lines does: the parts and
        // their tasks replaced.
        order->parts.clear();
        order->tasks.clear();
        const std::wstring error = bench::importAndCutLargeOrder(order, parts_, operations_);
        if (error.empty()) return true;
        std::fprintf(stderr, "%ls\n", error.c_str());
        return false;
    }

    // The first save, the save after the parts were brought in anew and the
    // deletion of one order, with copies of it stored besides.
    bool phase(int copies, const char* suffix) {
        std::int32_t key = 0;
        {
            std::shared_ptr<pvn::Order> order;
            if (!makeOrder(order)) return false;
            bench::OrderCopies copier(order);
            for (int i = 0; i < copies; ++i) copier.storeCopy(data_);
            copier.forgetKeys();
            const StoredRows before = storedRows(data_.getDataConnection());
            std::printf("# %ld orders stored, %ld rows\n", before.orders, before.all);
            data_.setCurrentOrder(order);
            step(std::string("first-save") + suffix, [&] { operations_.saveOrder(); }, [&] { rawSave(order); });
            if (!makeOrder(order)) return false;
            step(std::string("save-after-reimport") + suffix, [&] { operations_.saveOrder(); },
                 [&] { rawSave(order); });
            key = order->getId();
            // Nothing holds the order any longer, as after "Новый".
            data_.setCurrentOrder(std::make_shared<pvn::Order>());
            order.reset();
            const StoredRows with = storedRows(data_.getDataConnection());
            std::printf("# %ld orders stored, %ld rows\n", with.orders, with.all);
        }
        Tavrin::StoredRecords<pvn::OrderClass> journal(
            Tavrin::CatalogueDatabase{data_.getDataConnection(), data_.getValueRegistry()});
        step(std::string("delete") + suffix, [&] { journal.remove(key); }, [&] { rawDelete(key); });
        const StoredRows after = storedRows(data_.getDataConnection());
        std::printf("# %ld orders stored, %ld rows\n", after.orders, after.all);
        return true;
    }

private:
    // The program's way; when it refuses, the time it took and the same
    // work once more outside the program's write.
    void step(const std::string& name, const std::function<void()>& work, const std::function<void()>& raw) {
        const auto start = std::chrono::steady_clock::now();
        try {
            printStep(name.c_str(), measureStep(relay_, work));
            return;
        } catch (const std::exception& refusal) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%-26s refused after %.3f s: %s\n", name.c_str(), seconds, refusal.what());
        }
        printStep((name + "-raw").c_str(), measureStep(relay_, raw));
    }

    void rawSave(std::shared_ptr<pvn::Order> order) {
        odbc::Connection& connection = data_.getDataConnection();
        odbc::writeToDatabase(connection, [&] {
            odbc_persistence::OutputODBCSerializer serializer(connection, data_.getValueRegistry(), nullptr);
            odbc_persistence::saveValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, &order);
        });
    }

    void rawDelete(std::int32_t key) {
        odbc::Connection& connection = data_.getDataConnection();
        odbc::writeToDatabase(connection, [&] {
            odbc_persistence::DeleteODBCSerializer serializer(connection, data_.getValueRegistry(), nullptr);
            odbc_persistence::deleteValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, key);
        });
    }

    Tavrin::ApplicationData& data_;
    Tavrin::OrderOperations operations_;
    const odbc::testing::ServerRelay* relay_;
    int parts_;
};

template <class Backend>
int run(int parts, bool relayed, int delayMs, bool withoutLinkIndexes) {
    const std::chrono::milliseconds delay(delayMs);
    bench::ScratchDatabase<Backend> database(relayed, delay);
    if (!database.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", Backend::name, database.error.c_str());
        return 1;
    }
    cutting::registerClasses();
    pvn::registerClasses();
    int status = 0;
    std::printf("# %s%s\n", database.title(delay).c_str(), withoutLinkIndexes ? ", without link indexes" : "");
    try {
        {
            Tavrin::ApplicationData data;
            data.openDatabase(database.folder());
            if (withoutLinkIndexes)
                std::printf("# %zu link indexes dropped\n", odbc::testing::dropLinkIndexes(data.getDataConnection()));
            bench::storeLargeOrderCatalogue(data);
            Bench bench(data, database.relay.get(), parts);
            if (!bench.phase(0, "") || !bench.phase(otherOrders, "-beside-4")) status = 1;
        }
        if (status == 0) {
            Tavrin::ApplicationData data;
            printStep("start-beside-4",
                      measureStep(database.relay.get(), [&] { data.openDatabase(database.folder()); }));
            // What of the start the look for missing link indexes takes.
            odbc::Connection& connection = data.getDataConnection();
            printStep("link-index-look-up", measureStep(database.relay.get(), [&] {
                          odbc::readFromDatabase(connection,
                                                 [&] { return Tavrin::missingLinkIndexes(connection).size(); });
                      }));
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "failed: %s\n", failure.what());
        status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const auto [backend, parts, delayMs] = bench::orderBenchArguments(argc, argv);
    const bool withoutLinkIndexes = argc > 4 && std::string(argv[4]) == "--without-link-indexes";
    if (parts > 0 && backend == "sqlite")
        return run<odbc::testing::SqliteBackend>(parts, false, 0, withoutLinkIndexes);
    if (parts > 0 && backend == "postgresql")
        return run<odbc::testing::PostgresBackend>(parts, true, delayMs, withoutLinkIndexes);
    std::fprintf(stderr,
                 "usage: order_deletion_bench sqlite|postgresql [parts] [delay-ms] [--without-link-indexes]\n");
    return 2;
}
