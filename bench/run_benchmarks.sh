#!/usr/bin/env bash
# Runs the optimiser benchmark on every shared instance at one power and
# seed, in a release build, and prints one table with the best-known sheet
# counts beside ours. Same seed, same output (but for the times).
#   bench/run_benchmarks.sh [power] [seed] [instances folder]
set -euo pipefail
cd "$(dirname "$0")/.."
power="${1:-1}"
seed="${2:-1}"
instances="${3:-$(cd .. && pwd)/shared/bench/instances}"

scripts/setup.sh build/release >/dev/null
bench=build/release/bench/optimizer_bench

best() {  # the best-known count of an instance path, or "-"
  local found
  found=$(awk -F, -v path="$1" '$2 == path { print $3 }' "$instances/best-known.csv" | head -n 1)
  echo "${found:--}"
}

status=0
printf '%-44s %6s %s\n' "instance" "best" "ours"
for items in "$instances"/*/*_items.csv "$instances"/*/items.csv; do
  [ -e "$items" ] || continue
  if [ "$(basename "$items")" = items.csv ]; then
    prefix=$(dirname "$items")
  else
    prefix=${items%_items.csv}
  fi
  relative=${prefix#"$instances"/}
  line=$("$bench" "$prefix" --power "$power" --seed "$seed") || status=1
  printf '%-44s %6s %s\n' "$relative" "$(best "$relative")" "$line"
done
exit "$status"
