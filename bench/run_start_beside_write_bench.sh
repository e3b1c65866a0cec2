#!/usr/bin/env bash
# The program's start beside another desktop's write that holds an order's
# row, under each login set-up a shop may use, in a release build on a
# temporary PostgreSQL cluster: the seconds of each start, the statements
# it ran, how many of them create, alter or drop something, and a failure.
#   bench/run_start_beside_write_bench.sh [runs] [hold-seconds]   (3 and 12 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QZ_BENCH_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE= >/dev/null
cmake --build "$build" -j4 --target start_beside_write_bench >/dev/null
# shellcheck source=scripts/postgres.sh
source scripts/postgres.sh
trap stop_postgres EXIT
start_postgres >/dev/null
"$build/bench/start_beside_write_bench" "${1:-3}" "${2:-12}"
