#!/usr/bin/env bash
# The program's own deletion of a large order and its save after its parts
# were brought in anew, beside its first save, alone and with four copies of
# it stored, in a release build, on SQLite and on a temporary PostgreSQL
# cluster reached through a relay that counts round trips and holds every
# answer back by delay-ms: seconds, statements and round trips of each step.
# --without-link-indexes measures a database without the indexes of the link
# columns, as the version before them made it.
#   bench/run_order_deletion_bench.sh [parts] [delay-ms] [--without-link-indexes]
#   (5000 and 1 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QZ_BENCH_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE= >/dev/null
cmake --build "$build" -j3 --target order_deletion_bench >/dev/null
# shellcheck source=scripts/postgres.sh
source scripts/postgres.sh
trap stop_postgres EXIT
start_postgres >/dev/null
"$build/bench/order_deletion_bench" sqlite "${1:-5000}" 0 ${3:+"$3"}
"$build/bench/order_deletion_bench" postgresql "${1:-5000}" "${2:-1}" ${3:+"$3"}
