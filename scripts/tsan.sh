#!/usr/bin/env bash
# Builds with ThreadSanitizer and runs the tests of the parts that threads
# share: the log, the progress monitor, the optimiser's stop and the
# optimisation workers of the frame and of the cut-map page (whose tests live
# in a window folder's executable and so run on a private Xvfb server).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build/tsan
export TSAN_OPTIONS="halt_on_error=1"
# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
trap stop_xvfb EXIT
start_xvfb
cd build/tsan
ctest --output-on-failure -R 'LoggerTest|ProcessMonitorTest|OptimizerTest.StopFromAnotherThread' "$@"
# A window folder's executable is one CTest test: its thread cases run by name.
(cd tests && ./app_tests --gtest_brief=1 --gtest_filter='RunOptimisationTest.*:OptimisationThreadTest.*:CutMapRunTest.*')
