#!/usr/bin/env bash
# Sets up, builds and runs every test under AddressSanitizer and
# UndefinedBehaviorSanitizer. Any sanitizer report fails the run.
#
# The database tests run on SQLite and on PostgreSQL. This script starts a
# temporary PostgreSQL cluster as an unprivileged user on a Unix socket,
# hands its coordinates to the tests (QZ_PG_HOST, QZ_PG_PORT, QZ_PG_USER,
# QZ_PG_DATABASE) and stops it by its process id afterwards, whatever the
# result. A cluster that cannot start fails the run. A developer without
# PostgreSQL may set QZ_SKIP_POSTGRESQL=1 (CI never does).
#
# The window tests run on a private Xvfb server that this script starts on a
# free display and stops by its process id; a server that cannot start fails
# the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build/asan

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

log=$(mktemp)
# shellcheck source=scripts/postgres.sh
source scripts/postgres.sh
# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
trap 'stop_xvfb; stop_postgres; rm -f "$log"' EXIT

start_xvfb

if [ "${QZ_SKIP_POSTGRESQL:-}" = "1" ]; then
  echo "QZ_SKIP_POSTGRESQL=1: the PostgreSQL tests are skipped"
else
  start_postgres
fi

set +e
(cd build/asan && ctest --output-on-failure -j "$(nproc)" "$@") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
# The summary line closes the output.
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit "$status"
