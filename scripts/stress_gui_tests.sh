#!/usr/bin/env bash
# Runs the window test executables again and again beside a CPU load of the
# script's own (one busy loop per core, started and stopped by their process
# ids), on a private Xvfb server and PostgreSQL cluster, under the sanitizers
# as scripts/test.sh runs them. Each run goes through CTest (its own filters
# and time limit); a run that CTest timed out, or that the tests' watchdog
# ended on a stuck case, counts as hung. Prints one line per executable:
# runs, passed, failed, hung; the logs of the runs that did not pass are kept.
#
#   scripts/stress_gui_tests.sh [rounds]            # default 5
#   scripts/stress_gui_tests.sh --load-only SECONDS # only the load, to run
#                                                   # another command beside it
#
# QZ_BUILD_DIR names the build (default build/asan, set up by
# scripts/setup.sh); the executables are brought up to date first.
set -euo pipefail
cd "$(dirname "$0")/.."

load_pids=()

stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  load_pids=()
}

start_load() {
  local _
  for _ in $(seq 1 "$(nproc)"); do
    (while :; do :; done) &
    load_pids+=($!)
  done
}

if [ "${1:-}" = "--load-only" ]; then
  seconds="${2:?--load-only needs a number of seconds}"
  trap stop_load EXIT
  trap 'exit 130' INT TERM
  start_load
  echo "load: ${#load_pids[@]} busy loops for ${seconds} s"
  sleep "$seconds"
  exit 0
fi

rounds="${1:-5}"
build="${QZ_BUILD_DIR:-build/asan}"
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "no build in $build: run scripts/setup.sh $build first" >&2
  exit 1
fi
# The cases that stop the database server run last in each round, alone.
tests=(wx_tests dpm_tests odbc_dpm_tests app_ui_tests app_ui_tests_alone)
cmake --build "$build" --target wx_tests dpm_tests odbc_dpm_tests app_ui_tests

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

logs="$build/stress-logs"
rm -rf "$logs"
mkdir -p "$logs"

# shellcheck source=scripts/postgres.sh
source scripts/postgres.sh
# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
trap 'stop_load; stop_xvfb; stop_postgres' EXIT
trap 'exit 130' INT TERM
start_xvfb
start_postgres
start_load
echo "load: ${#load_pids[@]} busy loops; display $DISPLAY; $rounds rounds"

declare -A runs passed failed hung
for name in "${tests[@]}"; do runs[$name]=0 passed[$name]=0 failed[$name]=0 hung[$name]=0; done

for round in $(seq 1 "$rounds"); do
  for name in "${tests[@]}"; do
    log="$logs/$name-$round.log"
    started=$SECONDS
    set +e
    (cd "$build" && ctest -R "^${name}\$" --output-on-failure) >"$log" 2>&1
    status=$?
    set -e
    runs[$name]=$((runs[$name] + 1))
    if grep -q -e '\*\*\*Timeout' -e '\[  STUCK   \]' "$log"; then
      result=hung
      hung[$name]=$((hung[$name] + 1))
    elif [ "$status" -eq 0 ] && grep -q '100% tests passed' "$log"; then
      result=passed
      passed[$name]=$((passed[$name] + 1))
      rm -f "$log"
    else
      result=failed
      failed[$name]=$((failed[$name] + 1))
    fi
    echo "round $round: $name $result in $((SECONDS - started)) s (load $(cut -d' ' -f1 /proc/loadavg))"
  done
done

echo
for name in "${tests[@]}"; do
  printf '%-20s runs %d, passed %d, failed %d, hung %d\n' \
    "$name" "${runs[$name]}" "${passed[$name]}" "${failed[$name]}" "${hung[$name]}"
done
if compgen -G "$logs/*.log" >/dev/null; then echo "logs of the runs that did not pass: $logs"; fi
for name in "${tests[@]}"; do
  if [ "${failed[$name]}" -ne 0 ] || [ "${hung[$name]}" -ne 0 ]; then exit 1; fi
done
