#!/usr/bin/env bash
# Times what CI does: clones a commit into a fresh folder and runs .ci/run
# there with the compiler cache off (a fresh clone has none), optionally held
# to some cores, then prints the whole time beside the test command's own
# figures (set-up, build, tests, the slowest tests and window cases).
#   scripts/ci_timings.sh [--cores LIST] [commit]     # e.g. --cores 0,1; HEAD
# The run's output is kept in <clone>/ci.log; the clone is removed after a
# passing run and kept after a failing one.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=""
if [ "${1:-}" = "--cores" ]; then
  cores="${2:?--cores needs a list such as 0,1}"
  shift 2
fi
commit=$(git rev-parse "${1:-HEAD}")

clone=$(mktemp -d /tmp/qz_ci_clone.XXXXXX)
git clone --quiet --no-local "$PWD" "$clone"
git -C "$clone" checkout --quiet "$commit"
echo "commit $commit in $clone${cores:+, cores $cores}"

hold=()
[ -n "$cores" ] && hold=(taskset -c "$cores")
started=$(date +%s)
set +e
(cd "$clone" && CI=true CCACHE_DISABLE=1 "${hold[@]}" .ci/run) >"$clone/ci.log" 2>&1
status=$?
set -e
took=$(($(date +%s) - started))

sed -n '/^Slowest tests/,$p' "$clone/ci.log"
echo "Whole run: ${took} s ($((took / 60)) min $((took % 60)) s), exit status ${status}"
if [ "$status" -eq 0 ]; then
  rm -rf "$clone"
else
  echo "the run failed; its log: $clone/ci.log"
fi
exit "$status"
