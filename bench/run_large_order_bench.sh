#!/usr/bin/env bash
# Builds the large-order benchmark in the release tree and runs it on SQLite
# under a private X server: opening, the content and cut-map pages, the
# saves, the four report pages, the peak memory and a text import of
# 10,000 lines, one figure a line.
#   bench/run_large_order_bench.sh [parts]      (5000 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QZ_BENCH_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE= >/dev/null
cmake --build "$build" -j3 --target large_order_bench >/dev/null
# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
trap stop_xvfb EXIT
start_xvfb
"$build/bench/large_order_bench" "${1:-5000}"
