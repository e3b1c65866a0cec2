#!/usr/bin/env bash
# Where a test run's time went: the slowest CTest tests of the last run in a
# build, and the slowest cases of the window executables (each shard writes
# its cases' times to <build>/case-times/*.xml).
#   scripts/slowest_tests.sh [build-dir] [count]     # build/asan and 15
set -u  # no pipefail: head closes the sorted lists early
cd "$(dirname "$0")/.."
build="${1:-build/asan}"
count="${2:-15}"

# CTest's log of the last run: "N/M Test: <name>" and later "Test time = <s> sec".
last="$build/Testing/Temporary/LastTest.log"
if [ -f "$last" ]; then
  echo "Slowest tests (seconds):"
  awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
       /^Test time = / && name != "" { printf "%9.1f  %s\n", $4, name; name = "" }' "$last" |
    sort -rn | head -n "$count"
else
  echo "no test run in $build"
fi

shopt -s nullglob
times=("$build"/case-times/*.xml)
if ((${#times[@]})); then
  echo "Slowest window cases (seconds):"
  # gtest writes one <testcase name=".." ... time=".." ... classname=".."> per line.
  for file in "${times[@]}"; do
    sed -n 's/.*<testcase name="\([^"]*\)".* time="\([0-9.]*\)".* classname="\([^"]*\)".*/\2 \3.\1/p' "$file"
  done | sort -rn | head -n "$count" | awk '{ printf "%9.1f  %s\n", $1, $2 }'
  echo "Window test processes (seconds, cases):"
  for file in "${times[@]}"; do
    sed -n 's/^<testsuites tests="\([0-9]*\)".* time="\([0-9.]*\)".*/\2 \1/p' "$file" | head -n 1 |
      awk -v name="$(basename "$file" .xml)" '{ printf "%9.1f  %s (%d cases)\n", $1, name, $2 }'
  done | sort -rn
fi
