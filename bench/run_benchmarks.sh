#!/usr/bin/env bash
# Runs the optimiser benchmark on every instance at one power and seed, in
# a release build, and prints one table with the best-known sheet counts
# beside ours. Same seed, same output (but for the times). A folder without
# any instance is an error, not an empty table.
#   bench/run_benchmarks.sh [power] [seed] [instances folder]
# The release build lives in build/release unless QZ_BENCH_BUILD names another.
set -euo pipefail
cd "$(dirname "$0")/.."
power="${1:-1}"
seed="${2:-1}"
instances="${3:-bench/instances}"
build="${QZ_BENCH_BUILD:-build/release}"

# Every instance: a set's "<name>_items.csv" or a folder's "items.csv".
shopt -s nullglob
prefixes=()
for items in "$instances"/*/*_items.csv "$instances"/*/items.csv; do
  if [ "$(basename "$items")" = items.csv ]; then
    prefixes+=("$(dirname "$items")")
  else
    prefixes+=("${items%_items.csv}")
  fi
done
if ((${#prefixes[@]} == 0)); then
  echo "No instance found in [$instances]: expected <set>/<name>_items.csv or <name>/items.csv" >&2
  exit 1
fi

# Only the benchmark is built, so that the run does not wait on the rest.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE= >/dev/null
fi
cmake --build "$build" --target optimizer_bench >/dev/null
bench="$build/bench/optimizer_bench"

best() {  # the best-known count of an instance path, or "-"
  local found=""
  if [ -f "$instances/best-known.csv" ]; then
    found=$(awk -F, -v path="$1" '$2 == path { print $3 }' "$instances/best-known.csv" | head -n 1)
  fi
  echo "${found:--}"
}

status=0
printf '%-44s %6s %s\n' "instance" "best" "ours"
for prefix in "${prefixes[@]}"; do
  relative=${prefix#"$instances"/}
  line=$("$bench" "$prefix" --power "$power" --seed "$seed") || status=1
  printf '%-44s %6s %s\n' "$relative" "$(best "$relative")" "$line"
done
exit "$status"
