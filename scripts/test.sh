#!/usr/bin/env bash
# Sets up, builds and runs every test under AddressSanitizer and
# UndefinedBehaviorSanitizer. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build/asan

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
set +e
(cd build/asan && ctest --output-on-failure -j "$(nproc)" "$@") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
# The summary line closes the output.
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit "$status"
