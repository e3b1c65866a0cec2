#!/usr/bin/env bash
# Sets up, builds and runs every test under AddressSanitizer and
# UndefinedBehaviorSanitizer. Any sanitizer report fails the run.
#   scripts/test.sh [ctest arguments...]
#
# The database tests run on SQLite and on PostgreSQL. This script starts a
# temporary PostgreSQL cluster as an unprivileged user on a Unix socket,
# hands its coordinates to the tests (QZ_PG_HOST, QZ_PG_PORT, QZ_PG_USER,
# QZ_PG_DATABASE) and stops it by its process id afterwards, whatever the
# result. A cluster that cannot start fails the run. A developer without
# PostgreSQL may set QZ_SKIP_POSTGRESQL=1 (CI never does).
#
# Each window test process runs on a private Xvfb server of its own
# (scripts/with_own_display.sh). CTest runs four tests more at once than the
# machine has cores (QZ_TEST_JOBS sets another number): the window shards
# spend most of their time waiting on their X servers, and far more at once
# holds their cases back past their deadlines on a machine of many cores. At the end the script
# prints how long the set-up, the build and the tests took and the slowest
# tests and window cases (scripts/slowest_tests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/asan

started=$SECONDS
QZ_CONFIGURE_ONLY=1 scripts/setup.sh "$build"
setup_took=$((SECONDS - started))
started=$SECONDS
cmake --build "$build" -j "$(nproc)"
build_took=$((SECONDS - started))

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

log=$(mktemp)
# shellcheck source=scripts/postgres.sh
source scripts/postgres.sh
trap 'stop_postgres; rm -f "$log"' EXIT

started=$SECONDS
if [ "${QZ_SKIP_POSTGRESQL:-}" = "1" ]; then
  echo "QZ_SKIP_POSTGRESQL=1: the PostgreSQL tests are skipped"
else
  start_postgres
fi

rm -rf "$build/case-times"
set +e
(cd "$build" && ctest --output-on-failure -j "${QZ_TEST_JOBS:-$(($(nproc) + 4))}" "$@") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
tests_took=$((SECONDS - started))

echo
scripts/slowest_tests.sh "$build" 15 || true
echo
echo "Phases: set-up ${setup_took} s, build ${build_took} s, tests ${tests_took} s (on $(nproc) cores)"
# The summary line closes the output.
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit "$status"
