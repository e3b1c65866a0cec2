#!/usr/bin/env bash
# Writes one PNG per window and state that reviewers look at:
#     scripts/screenshots.sh [folder]        (default build/screenshots)
#
# The shots are gtest tests named Screenshot* in the window folders' test
# executables. Each builds its window with real data (Cyrillic text
# included), brings it into the state to show and calls
# qz::wx::testing::saveScreenshot(window, "name") (tests/support/wx_test.h),
# which writes <folder>/<name>.png; each runs in a process of its own.
# Without QZ_SCREENSHOT_DIR, as in the ordinary test run, these tests skip
# themselves. To add a shot, add such a test to any window folder's tests;
# nothing here changes.
#
# The executables are built without sanitizers in build/screenshots-build
# (configured on first use) and run on a private Xvfb server that this script
# starts on a free display and stops by its process id. The run fails when an
# executable does not build or a shot fails; the others are still taken.
# QZ_SCREENSHOT_TARGETS overrides the list of executables.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
build=build/screenshots-build
targets=${QZ_SCREENSHOT_TARGETS:-wx_tests dpm_tests odbc_dpm_tests app_ui_tests}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi

status=0
built=()
known=$(ninja -C "$build" -t targets all | cut -d: -f1)
for target in $targets; do
  # A folder that has no tests yet makes no executable.
  grep -qx "$target" <<<"$known" || continue
  if cmake --build "$build" --target "$target"; then
    built+=("$target")
  else
    echo "screenshots: $target does not build" >&2
    status=1
  fi
done

rm -f "$out"/*.png
# Shots are taken on the embedded database: a case of both databases would
# take the same picture twice, and no server is started here.
export QZ_SKIP_POSTGRESQL=1
# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
trap stop_xvfb EXIT
start_xvfb

# Each shot is taken in a process of its own: a shot taken after others in
# one process depends on them (settings they stored, the frame size GTK
# learnt from a window manager an earlier case started), so pictures of two
# builds could differ only because their cases run in another order.
for target in "${built[@]}"; do
  # The tests' working folder, as under CTest.
  shots=$(cd "$build/tests" && "./$target" --gtest_list_tests --gtest_filter='*Screenshot*' |
            awk '/^[^ ]/ {suite = $1; next} /^  / {print suite $1}')
  for shot in $shots; do
    if ! (cd "$build/tests" && QZ_SCREENSHOT_DIR="$out" "./$target" --gtest_filter="$shot" \
            --gtest_brief=1); then
      echo "screenshots: $target $shot failed" >&2
      status=1
    fi
  done
done

echo "Screenshots in $out:"
ls -1 "$out"/*.png 2>/dev/null || echo "  (none)"
exit "$status"
