// Times the import of task files of the previous version, parsing included:
// one whose packs all share one key (every pack and every part listed under
// the same key, so each look-up by key finds them all) and one of ordinary
// packs, each with its own key. Prints two lines per file. The first, named
// after the file, is the import as the program runs it (read without a
// tree): the wall seconds of the best of three imports (by default), the
// processor seconds of that import, the wall seconds of the first import of
// the process (what a start with the file on its command line pays, fresh
// memory included) and the parts imported. The second, "<name>-dom", is the
// import through a parsed document, with the processor seconds of its
// parse alone before the first import's.
//
//   task_import_bench [shared packs] [ordinary packs] [rounds]
//   (default: 10000 100000 3)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/imports/v1_fixtures.h"
#include "app/core/imports/v1_task_file.h"
#include "cutting/cutting_classes.h"
#include "pvn/order.h"
#include "pvn/pvn_classes.h"
#include "tools/property_registry.h"
#include "tools/text.h"

namespace {

using namespace qz;
using Tavrin::testing::V1Pack;
using Tavrin::testing::V1Task;

V1Task sharedKeysTask(int packs) {
    V1Task task;
    task.detailsSize = std::to_string(packs);
    task.packs.assign(static_cast<std::size_t>(packs), V1Pack{"p", "2", "d"});
    task.details.assign(static_cast<std::size_t>(packs), {"d", "'A'", "0.6", "0.4", "true"});
    return task;
}

V1Task ordinaryTask(int packs) {
    V1Task task;
    task.detailsSize = std::to_string(packs);
    task.packs.clear();
    task.details.clear();
    for (int i = 0; i < packs; ++i) {
        const std::string n = std::to_string(i + 1);
        task.packs.push_back({"p" + n, std::to_string(1 + i % 7), "d" + n});
        task.details.push_back({"d" + n, "'A-" + n + "'", "0." + std::to_string(100 + i % 800),
                                "0.35", i % 2 == 0 ? "true" : "false"});
    }
    return task;
}

// Seconds of the process's processor time: on a loaded machine the wall
// time says more about the other work than about the import.
double processorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Timing {
    double best = 1e300;
    double processor = 0;
    double parse = 0;
    double first = 0;
    std::size_t parts = 0;
};

// The best of rounds imports of the file into a new order: wall seconds,
// processor seconds and the processor seconds of the parse (parse) alone.
template <class Import>
Timing time(int rounds, Import import) {
    Timing timing;
    for (int round = 0; round < rounds; ++round) {
        const auto started = std::chrono::steady_clock::now();
        const double processorStart = processorSeconds();
        pvn::Order order;
        double parse = 0;
        timing.parts = import(order, parse);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        if (round == 0) timing.first = took.count();
        if (took.count() < timing.best) {
            timing.best = took.count();
            timing.processor = processorSeconds() - processorStart;
            timing.parse = parse - processorStart;
        }
    }
    return timing;
}

void run(const char* name, const V1Task& task, const std::filesystem::path& file, int rounds) {
    {
        std::ofstream out(file, std::ios::binary);
        out << task.text();
    }
    const std::wstring path = tools::toWide(file.string());
    // The program's own way first: its first round is the first import of the process.
    const Timing read = time(rounds, [&](pvn::Order& order, double& parsed) {
        parsed = processorSeconds();
        return Tavrin::importV1File(order, path);
    });
    std::printf("%s %.3f cpu %.3f first %.3f parts %zu\n", name, read.best, read.processor,
                read.first, read.parts);
    const Timing dom = time(rounds, [&](pvn::Order& order, double& parsed) {
        const auto document = Tavrin::parseV1Document(path);
        parsed = processorSeconds();
        return Tavrin::importV1Document(order, *document);
    });
    std::printf("%s-dom %.3f cpu %.3f parse-cpu %.3f first %.3f parts %zu\n", name, dom.best,
                dom.processor, dom.parse, dom.first, dom.parts);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int shared = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int ordinary = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int rounds = std::max(1, argc > 3 ? std::atoi(argv[3]) : 3);
    cutting::registerClasses();
    pvn::registerClasses();
    // Default units: the sizes of the file are metres, shown in millimetres.
    tools::PropertyRegistry::install(L"/nonexistent/task-import-bench/properties.xml");
    const auto folder = std::filesystem::temp_directory_path() /
                        ("task_import_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    run("shared-keys", sharedKeysTask(shared), folder / "shared.tv", rounds);
    run("ordinary", ordinaryTask(ordinary), folder / "ordinary.tv", rounds);
    std::filesystem::remove_all(folder);
    return 0;
}
