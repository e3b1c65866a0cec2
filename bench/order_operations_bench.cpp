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
#include <string>

#include "app/core/orders/order_operations.h"
#include "bench_steps.h"
#include "cutting/cutting_classes.h"
#include "large_order.h"
#include "pvn/pvn_classes.h"

namespace {

using namespace qz;
using bench::measureStep;
using bench::printStep;

template <class Backend>
int run(int parts, bool relayed, int delayMs) {
    const std::chrono::milliseconds delay(delayMs);
    bench::ScratchDatabase<Backend> database(relayed, delay);
    if (!database.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", Backend::name, database.error.c_str());
        return 1;
    }
    const odbc::testing::ServerRelay* proxy = database.relay.get();
    cutting::registerClasses();
    pvn::registerClasses();
    int status = 0;
    {
        Tavrin::ApplicationData data;
        data.openDatabase(database.folder());
        Tavrin::OrderOperations operations(data);
        bench::storeLargeOrderCatalogue(data);
        const auto order = data.getCurrentOrder();
        order->label = L"Большой заказ";
        const std::wstring error = bench::importAndCutLargeOrder(order, parts, operations);
        if (!error.empty()) {
            std::fprintf(stderr, "%ls\n", error.c_str());
            return 1;
        }
        std::printf("# %s\n", database.title(delay).c_str());
        try {
            printStep("first-save", measureStep(proxy, [&] { operations.saveOrder(); }));
            printStep("save-unchanged", measureStep(proxy, [&] { operations.saveOrder(); }));
            auto& changed = order->parts[order->parts.size() / 2];
            printStep("save-small-change", measureStep(proxy, [&] {
                          changed.setQuantity(changed.quantity + 1);
                          operations.saveOrder();
                      }));
            printStep("state-to-production",
                      measureStep(proxy, [&] { operations.changeOrderState(pvn::inProduction); }));
            printStep("state-to-waiting", measureStep(proxy, [&] { operations.changeOrderState(pvn::waiting); }));
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "failed: %s\n", failure.what());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const auto [backend, parts, delayMs] = bench::orderBenchArguments(argc, argv);
    if (parts > 0 && backend == "sqlite") return run<odbc::testing::SqliteBackend>(parts, false, 0);
    if (parts > 0 && backend == "postgresql") return run<odbc::testing::PostgresBackend>(parts, true, delayMs);
    std::fprintf(stderr, "usage: order_operations_bench sqlite|postgresql [parts] [delay-ms]\n");
    return 2;
}
