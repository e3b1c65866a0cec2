#!/usr/bin/env bash
# Runs the optimiser benchmark on every instance at one power and seed, in
# a release build, and prints one table with the best-known sheet counts
# beside ours. Same seed, same output (but for the times). A folder without
# any instance is an error, not an empty table.
#   bench/run_benchmarks.sh [power] [seed] [instances folder]
# The release build lives in build/release unless QZ_BENCH_BUILD names another.
# Each run's pattern trees are compared, by their digest, with the ones
# recorded in bench/reference-trees.csv for the same instance, power and
# seed; a difference fails the script. QZ_BENCH_RECORD=1 records this
# power's and seed's trees there instead (only for a change meant to alter
# the optimiser's choices).
set -euo pipefail
cd "$(dirname "$0")/.."
power="${1:-1}"
seed="${2:-1}"
instances="${3:-bench/instances}"
build="${QZ_BENCH_BUILD:-build/release}"
references=bench/reference-trees.csv
record="${QZ_BENCH_RECORD:-}"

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

reference() {  # the recorded digest of an instance path at this power and seed, or ""
  if [ -f "$references" ]; then
    awk -F, -v path="$1" -v power="$power" -v seed="$seed" \
      '$1 == path && $2 == power && $3 == seed { print $4 }' "$references" | head -n 1
  fi
}

status=0
recorded=()
printf '%-44s %6s %s\n' "instance" "best" "ours"
for prefix in "${prefixes[@]}"; do
  relative=${prefix#"$instances"/}
  line=$("$bench" "$prefix" --power "$power" --seed "$seed") || status=1
  trees=$(sed -n 's/.* trees \([0-9a-f]\{16\}\).*/\1/p' <<<"$line")
  expected=$(reference "$relative")
  if [ -n "$record" ]; then
    recorded+=("$relative,$power,$seed,$trees")
    check="recorded"
  elif [ -z "$expected" ]; then
    check="no reference"
  elif [ "$trees" = "$expected" ]; then
    check="same trees"
  else
    check="TREES DIFFER from $expected"
    status=1
  fi
  printf '%-44s %6s %s %s\n' "$relative" "$(best "$relative")" "$line" "$check"
done

if [ -n "$record" ]; then
  # This power's and seed's rows replaced, the others kept, sorted.
  {
    echo "instance,power,seed,trees"
    if [ -f "$references" ]; then
      tail -n +2 "$references" | awk -F, -v power="$power" -v seed="$seed" '!($2 == power && $3 == seed)'
    fi
    printf '%s\n' "${recorded[@]}"
  } | { read -r header; echo "$header"; sort -t, -k2,2n -k3,3n -k1,1; } >"$references.new"
  mv "$references.new" "$references"
fi
exit "$status"
