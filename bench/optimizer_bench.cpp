// Runs the cutting optimiser on one instance of the shared CSV form and
// prints what it made: sheets by format, yield, distinct patterns, parts
// left, passes, wall and CPU time, memory and a digest of the pattern trees.
// Every pattern is checked; a fault fails the run.
//
//   optimizer_bench <instance prefix or folder> [--power P] [--seed S] [--fast] [--trees FILE]
// --trees writes the pattern trees the digest is made of.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "cutting/optimizer.h"
#include "cutting/optimizer_settings.h"
#include "cutting/pattern_validity.h"
#include "cutting/random.h"
#include "instance.h"
#include "pattern_trees.h"
#include "tools/text.h"

namespace {

using namespace qz;

// The defaults hold for whatever the command line leaves out; with treesFile empty no trees are
// written.
struct Options {
    std::string instance;
    double power = 1;
    unsigned seed = 1;
    bool fast = false;
    std::string treesFile;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The value is taken only when an argument follows. atof gives 0 for text that is not a
        // number.
        if (arg == "--power" && i + 1 < argc) {
            options.power = std::atof(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seed = static_cast<unsigned>(std::atol(argv[++i]));
        } else if (arg == "--trees" && i + 1 < argc) {
            options.treesFile = argv[++i];
        } else if (arg == "--fast") {
            options.fast = true;
        } else {
            options.instance = arg;
        }
    }
    if (options.instance.empty()) {
        std::fprintf(stderr, "usage: optimizer_bench <instance> [--power P] [--seed S] [--fast] [--trees FILE]\n");
        std::exit(2);
    }
    return options;
}

// Faults are counted and not thrown, so one run reports them all; the count decides the exit
// status.
int failures = 0;

// User CPU time of the process so far: other work on the machine does not count.
double userSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

void fault(const std::string& what) {
    std::fprintf(stderr, "INVALID: %s\n", what.c_str());
    ++failures;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const bench::Instance instance = bench::loadInstance(options.instance);
    cutting::registerClasses();
    // The power, weight, speed and seed are settings outside the call to the optimiser, so they
    // must be in place before it starts.
    cutting::setAlgorithmPower(options.power);
    cutting::setPatternWeight(0.4 * 0.4 + 0.001);
    cutting::setFastAlgorithm(options.fast);
    cutting::seedOptimizerRandom(options.seed);

    tools::ProcessMonitor monitor;
    cutting::OptimizationStatistics statistics;
    // Both clocks are read around the optimiser alone: loading, describing the trees and the
    // checks stay out of the times.
    const double cpuBefore = userSeconds();
    const auto started = std::chrono::steady_clock::now();
    const auto result = cutting::optimizeCutting(instance.task, instance.sheets, monitor, &statistics);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpuSeconds = userSeconds() - cpuBefore;

    const std::string trees = bench::describePatternTrees(result);
    if (!options.treesFile.empty()) {
        // Binary mode keeps line ends as they are, so the file holds the same bytes as the
        // digested text.
        std::ofstream out(options.treesFile, std::ios::binary);
        out << trees;
        if (!out) fault("cannot write " + options.treesFile);
    }

    // Check every pattern, the demand and the stock.
    std::map<const cutting::PartScheme*, long> placed;
    // Counts are kept by the scheme's address, so two parts or formats of equal size stay apart;
    // the result must point to the instance's own schemes to be matched below.
    std::map<const cutting::SheetScheme*, long> used;
    double partsArea = 0, sheetsArea = 0;
    for (const auto& batch : result) {
        for (const auto& line : cutting::patternTreeFaults(*batch.pattern)) fault(line);
        if (batch.quantity < 1) fault("batch of no sheets");
        // A batch is one pattern cut on several sheets, so everything in it is multiplied: 3
        // sheets with 4 pieces of a part give 12 placed.
        used[batch.pattern->sheetScheme.get()] += batch.quantity;
        partsArea += batch.pattern->partsArea() * batch.quantity;
        sheetsArea += batch.pattern->area() * batch.quantity;
        for (const auto& part : batch.pattern->partBatches())
            placed[part->partScheme.get()] += static_cast<long>(part->quantity) * batch.quantity;
    }
    long unplaced = 0;
    for (const auto& demanded : instance.task->parts) {
        // A part never placed reads as 0 here. With 10 asked and 8 placed, 2 are added to
        // unplaced.
        const long got = placed[demanded->partScheme.get()];
        if (got > demanded->quantity) fault("more parts than asked: " + tools::toNarrow(demanded->partScheme->getLabel()));
        unplaced += demanded->quantity - got;
    }
    std::string byFormat;
    long sheets = 0;
    for (const auto& stock : instance.sheets) {
        const long count = used[stock->sheetScheme.get()];
        if (count > stock->quantity) fault("more sheets than stock: " + tools::toNarrow(stock->sheetScheme->label));
        // Formats not used are left out of the printed list.
        if (count == 0) continue;
        sheets += count;
        byFormat += (byFormat.empty() ? "" : " ") + tools::toNarrow(stock->sheetScheme->label) + ":" +
                    std::to_string(count);
    }

    // ru_maxrss is the peak of the whole process, loading and checks included, in kilobytes on
    // Linux.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Yield is the parts' share of the sheets' area, 12 of 15 square metres giving 80.00; with no
    // sheets it is 0 and nothing is divided.
    std::printf("%-36s power %-4g seed %-3u sheets %-4ld [%s] yield %6.2f%% patterns %-3zu unplaced %-4ld "
                "passes %-3d time %8.2fs cpu %8.2fs memory %6.1fMB trees %s\n",
                instance.name.c_str(), options.power, options.seed, sheets, byFormat.c_str(),
                sheetsArea > 0 ? 100 * partsArea / sheetsArea : 0.0, result.size(), unplaced,
                statistics.passes, seconds, cpuSeconds, usage.ru_maxrss / 1024.0,
                bench::digest(trees).c_str());
    // A status of 1 means a fault was found, apart from the 2 of bad usage.
    return failures == 0 ? 0 : 1;
}
