#!/usr/bin/env bash
# Runs the window test executables again and again beside a CPU load of the
# script's own (one busy loop per core, started and stopped by their process
# ids), on a private Xvfb server and PostgreSQL cluster, under the sanitizers
# as scripts/test.sh runs them, or built for release (--release: faster, so
# its windows meet the window manager's timing in other orders). Each run goes
# through CTest (its own filters and time limit); a run that CTest timed out,
# or that the tests' watchdog ended on a stuck case, counts as hung. Prints one
# line per executable: runs, passed, failed, hung; the logs of the runs that
# did not pass are kept.
#
#   scripts/stress_gui_tests.sh [--release] [--parallel N] [rounds]  # default 1 and 5
#   scripts/stress_gui_tests.sh --load-only SECONDS  # only the load, to run
#                                                    # another command beside it
#
# --parallel N runs up to N executables at once (each shard of each on an Xvfb
# server of its own; the cases that stop the database server still run last,
# one at a time).
#
# QZ_BUILD_DIR names the build (default build/asan, set up by
# scripts/setup.sh); --release takes build/release (scripts/setup.sh
# build/release: optimised, without sanitizers). The executables are brought
# up to date first.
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

parallel=1
build="${QZ_BUILD_DIR:-build/asan}"
while [ $# -gt 0 ]; do
  case "$1" in
    --parallel) parallel="${2:?--parallel needs a number}"; shift 2 ;;
    --release) build=build/release; shift ;;
    *) break ;;
  esac
done
rounds="${1:-5}"
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "no build in $build: run scripts/setup.sh $build first" >&2
  exit 1
fi
# The longest first, so that parallel runs end together; the cases that stop
# the database server last, alone.
tests=(app_ui_tests wx_tests dpm_tests odbc_dpm_tests)
alone=app_ui_tests_alone
cmake --build "$build" --target wx_tests dpm_tests odbc_dpm_tests app_ui_tests
# CTest lists the cases of the other folders' executables once, before the
# load, rather than in every run at once.
(cd "$build" && ctest -N >/dev/null)

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

logs="$build/stress-logs"
rm -rf "$logs"
mkdir -p "$logs"

# One run of one executable (all its shards at once) through CTest, each
# shard on a display of its own; its result ("passed", "failed" or "hung")
# and time go to <log>.result.
run_one() {
  local name=$1 round=$2
  local log="$logs/$name-$round.log"
  (
    local started=$SECONDS status result
    set +e
    (cd "$build" && ctest -R "^${name}(_[0-9]+)?\$" -j 8 --output-on-failure) >"$log" 2>&1
    status=$?
    set -e
    if grep -q -e '\*\*\*Timeout' -e '\[  STUCK   \]' "$log"; then
      result=hung
    elif [ "$status" -eq 0 ] && grep -q '100% tests passed' "$log"; then
      result=passed
    else
      result=failed
    fi
    echo "$result $((SECONDS - started))" >"$log.result"
  )
  read -r result took <"$log.result"
  echo "round $round: $name $result in $took s (load $(cut -d' ' -f1 /proc/loadavg))"
}

# shellcheck source=scripts/postgres.sh
source scripts/postgres.sh
trap 'stop_load; stop_postgres' EXIT
trap 'exit 130' INT TERM
start_postgres
start_load
echo "load: ${#load_pids[@]} busy loops; $rounds rounds, $parallel at once, build $build"

# The runs' own process ids: the load's loops are jobs of this shell too.
runs_started=()
running() {
  local pid count=0
  for pid in "${runs_started[@]}"; do kill -0 "$pid" 2>/dev/null && count=$((count + 1)); done
  echo "$count"
}
for round in $(seq 1 "$rounds"); do
  for name in "${tests[@]}"; do
    while [ "$(running)" -ge "$parallel" ]; do sleep 1; done
    run_one "$name" "$round" &
    runs_started+=($!)
  done
done
for pid in "${runs_started[@]}"; do wait "$pid" || true; done
for round in $(seq 1 "$rounds"); do run_one "$alone" "$round"; done

echo
bad=0
for name in "${tests[@]}" "$alone"; do
  runs=0 passed=0 failed=0 hung=0
  for result in "$logs/$name"-*.log.result; do
    read -r outcome _ <"$result"
    runs=$((runs + 1))
    case "$outcome" in
      passed) passed=$((passed + 1)); rm -f "${result%.result}" ;;
      failed) failed=$((failed + 1)) ;;
      *) hung=$((hung + 1)) ;;
    esac
    rm -f "$result"
  done
  printf '%-20s runs %d, passed %d, failed %d, hung %d\n' "$name" "$runs" "$passed" "$failed" "$hung"
  if [ "$failed" -ne 0 ] || [ "$hung" -ne 0 ]; then bad=1; fi
done
if compgen -G "$logs/*.log" >/dev/null; then echo "logs of the runs that did not pass: $logs"; fi
exit "$bad"
