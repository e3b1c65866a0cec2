#!/usr/bin/env bash
# The program's own save and change of state of a large order, in a release
# build, on SQLite and on a temporary PostgreSQL cluster reached through a
# relay that counts round trips and holds every answer back by delay-ms:
# seconds, statements and round trips of each step.
#   bench/run_order_operations_bench.sh [parts] [delay-ms]   (5000 and 1 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QZ_BENCH_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE= >/dev/null
cmake --build "$build" -j3 --target order_operations_bench >/dev/null
# shellcheck source=scripts/postgres.sh
source scripts/postgres.sh
trap stop_postgres EXIT
start_postgres >/dev/null
"$build/bench/order_operations_bench" sqlite "${1:-5000}"
"$build/bench/order_operations_bench" postgresql "${1:-5000}" "${2:-1}"
