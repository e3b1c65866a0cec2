#!/usr/bin/env bash
# Runs a command on an Xvfb server of its own, started on a free display and
# stopped by its process id whatever the command's result, and exits with the
# command's status. The window tests' shards run through it, so that several
# of them run at once without meeting each other's windows, pointer or focus;
# a case that needs a window manager starts one on this display.
#   scripts/with_own_display.sh <command> [arguments...]
set -uo pipefail
# shellcheck source=scripts/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
trap stop_xvfb EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
start_xvfb || exit 1
"$@" &
child=$!
# CTest ends a test past its limit with a TERM to this script: the
# executable goes with it, and the server with the trap above.
trap 'kill "$child" 2>/dev/null; wait "$child"; exit 143' TERM
wait "$child"
