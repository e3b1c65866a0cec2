// The program's own save and change of state (OrderOperations) of a large
// order on the program's data (ApplicationData): the order brought in by the
// delimited text import and cut as in large_order_bench, then saved for the
// first time, saved again with nothing changed and after one part's quantity
// changed, put into production and back to waiting. Prints one line per
// step: seconds, the statements run and, on PostgreSQL, the round trips to
// the server, counted through a relay that holds every answer back by
// delay-ms, as a shop's network would (both of the program's connections go
// through it).
//
//   order_operations_bench sqlite|postgresql [parts] [delay-ms]
//
// PostgreSQL needs the cluster that bench/run_order_operations_bench.sh starts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/core/orders/order_operations.h"
#include "cutting/cutting_classes.h"
#include "large_order.h"
#include "pvn/pvn_classes.h"
#include "support/server_relay.h"
#include "support/odbc_backend.h"
#include "tools/property_registry.h"

namespace {

using namespace qz;
using Clock = std::chrono::steady_clock;

struct Step {
    double seconds = 0;
    std::size_t statements = 0;
    long roundTrips = -1;  // none without the relay
};

Step measure(const odbc::testing::ServerRelay* proxy, const std::function<void()>& work) {
    odbc::testing::LogWatch log;
    const long before = proxy ? proxy->roundTrips() : 0;
    const auto start = Clock::now();
    work();
    Step step;
    step.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    step.statements = log.statementLines().size();
    if (proxy) step.roundTrips = proxy->roundTrips() - before;
    return step;
}

void print(const char* name, const Step& step) {
    std::printf("%-22s %8.3f s  statements %6zu  round trips %6s\n", name, step.seconds, step.statements,
                step.roundTrips < 0 ? "-" : std::to_string(step.roundTrips).c_str());
    std::fflush(stdout);
}

template <class Backend>
int run(int parts, bool relayed, int delayMs) {
    std::unique_ptr<odbc::testing::ServerRelay> proxy;
    if (relayed) {
        proxy = odbc::testing::relayToCluster(std::chrono::milliseconds(delayMs));
        if (!proxy) {
            std::fprintf(stderr, "no cluster: QZ_PG_HOST and QZ_PG_PORT are not set\n");
            return 1;
        }
    }
    Backend backend;
    bool skip = false;
    const std::string why = Backend::unavailable(skip);
    if (!why.empty()) {
        std::fprintf(stderr, "%s: %s\n", Backend::name, why.c_str());
        return 1;
    }
    cutting::registerClasses();
    pvn::registerClasses();
    const auto scratch = odbc::testing::makeScratchFolder();
    tools::PropertyRegistry::install((scratch / "properties.xml").wstring());
    backend.createDatabase(scratch);
    backend.writeDsn(scratch);
    int status = 0;
    {
        Tavrin::ApplicationData data;
        data.openDatabase(scratch.wstring() + L"/");
        Tavrin::OrderOperations operations(data);
        bench::storeLargeOrderCatalogue(data);
        const auto order = data.getCurrentOrder();
        order->label = L"Большой заказ";
        const auto lookUp = [&](const std::wstring& code) { return operations.findMaterialByExternalLabel(code); };
        if (bench::importLargeOrderParts(*order, parts, lookUp) != static_cast<std::size_t>(parts)) {
            std::fprintf(stderr, "the import did not bring every part\n");
            return 1;
        }
        const std::wstring error =
            bench::cutLargeOrder(order, [&](const auto& material) { return operations.loadFreeSheetBalances(material); });
        if (!error.empty()) {
            std::fprintf(stderr, "cutting failed: %ls\n", error.c_str());
            return 1;
        }
        std::printf("# %s%s\n", Backend::name,
                    proxy ? (", through the relay, delay " + std::to_string(delayMs) + " ms").c_str() : "");
        try {
            print("first-save", measure(proxy.get(), [&] { operations.saveOrder(); }));
            print("save-unchanged", measure(proxy.get(), [&] { operations.saveOrder(); }));
            auto& changed = order->parts[order->parts.size() / 2];
            print("save-small-change", measure(proxy.get(), [&] {
                      changed.setQuantity(changed.quantity + 1);
                      operations.saveOrder();
                  }));
            print("state-to-production",
                  measure(proxy.get(), [&] { operations.changeOrderState(pvn::inProduction); }));
            print("state-to-waiting", measure(proxy.get(), [&] { operations.changeOrderState(pvn::waiting); }));
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "failed: %s\n", failure.what());
            status = 1;
        }
    }
    backend.dropDatabase();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string backend = argc > 1 ? argv[1] : "sqlite";
    const int parts = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int delayMs = argc > 3 ? std::atoi(argv[3]) : 1;
    if (parts > 0 && backend == "sqlite") return run<odbc::testing::SqliteBackend>(parts, false, 0);
    if (parts > 0 && backend == "postgresql") return run<odbc::testing::PostgresBackend>(parts, true, delayMs);
    std::fprintf(stderr, "usage: order_operations_bench sqlite|postgresql [parts] [delay-ms]\n");
    return 2;
}
