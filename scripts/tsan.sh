#!/usr/bin/env bash
# Builds with ThreadSanitizer and runs the tests of the parts that threads
# share: the log, the progress monitor, the optimiser's stop and the
# optimisation workers of the frame and of the cut-map page (the
# application's core, which needs no display), and the window tests' watchdog,
# whose thread watches the cases the toolkit's thread runs (on a private Xvfb
# server, as the window tests need one).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build/tsan
export TSAN_OPTIONS="halt_on_error=1"
(cd build/tsan && ctest --output-on-failure -R \
  'LoggerTest|ProcessMonitorTest|OptimizerTest.StopFromAnotherThread|RunOptimisationTest|OptimisationThreadTest|CutMapWorkerTest' "$@")

# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
trap stop_xvfb EXIT
start_xvfb
build/tsan/tests/wx_tests --gtest_filter='CaseWatchdog.*'
