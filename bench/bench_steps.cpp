/*
 * Times one step of work, counting the statements logged and the round trips made while it runs,
 * and prints those figures on one line; the arguments shared by the order benches are read here
 * too.
 */
#include "bench_steps.h"

#include <cstdlib>

namespace qz::bench {

StepFigures measureStep(const odbc::testing::ServerRelay* relay, const std::function<void()>& work) {
    odbc::testing::LogWatch log;
    const long before = relay ? relay->roundTrips() : 0;
    const auto start = std::chrono::steady_clock::now();
    work();
    StepFigures step;
    step.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    step.statements = log.statementLines().size();
    // The relay's count runs on from step to step, so the step's share is a difference; without a
    // relay the default of -1 stays and printStep shows a dash.
    if (relay) step.roundTrips = relay->roundTrips() - before;
    return step;
}

void printStep(const char* name, const StepFigures& step) {
    std::printf("%-26s %8.3f s  statements %6zu  round trips %6s\n", name, step.seconds, step.statements,
                step.roundTrips < 0 ? "-" : std::to_string(step.roundTrips).c_str());
    std::fflush(stdout);
}

OrderBenchArguments orderBenchArguments(int argc, char** argv) {
    OrderBenchArguments arguments;
    if (argc > 1) arguments.backend = argv[1];
    if (argc > 2) arguments.parts = std::atoi(argv[2]);
    if (argc > 3) arguments.delayMs = std::atoi(argv[3]);
    return arguments;
}

}  // namespace qz::bench
