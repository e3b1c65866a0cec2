#!/usr/bin/env bash
# Saves and loads a large order on SQLite and on a temporary PostgreSQL
# cluster, in a release build, and prints rows per second each way with the
# statements run and, on PostgreSQL, the round trips to the server (counted
# through a relay that can hold every answer back by delay-ms, as a network
# would).
#   bench/run_persistence_bench.sh [lines] [materials] [delay-ms]
set -euo pipefail
cd "$(dirname "$0")/.."
QZ_BUILD_TARGET=persistence_bench scripts/setup.sh build/release >/dev/null
# shellcheck source=scripts/postgres.sh
source scripts/postgres.sh
trap stop_postgres EXIT
start_postgres >/dev/null
bench=build/release/bench/persistence_bench
"$bench" sqlite "$@"
"$bench" postgresql "$@"
