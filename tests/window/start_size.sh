#!/usr/bin/env bash
# Starts the standalone application under a window manager (openbox, as on a desktop; or the one
# named in QUOR_WINDOW_MANAGER) LAUNCHES times, each with a fresh home folder, and reads the size of
# its window (the client window, inside the manager's frame) 5 s after it is mapped: every launch
# must open at the editor's size with what the wrapper adds. A window manager applies the size asked
# for only after it has framed the window, so a window that took in the server's geometry too early
# keeps a wrong one.
#
# Usage: start_size.sh APPLICATION [LAUNCHES] [EXPECTED_SIZE]
set -euo pipefail

app=$1
launches=${2:-5}
expected=${3:-928x772}
export QUOR_WINDOW_MANAGER=${QUOR_WINDOW_MANAGER:-openbox}
source "$(dirname "$0")/../../scripts/standalone-session.sh"
session_start --no-jack # the size does not depend on audio

right=0
sizes=()
for launch in $(seq "$launches"); do
    rm -rf "$HOME" && mkdir -p "$HOME"
    session_launch "$app" || { echo "FAIL: no window (launch $launch)"; exit 1; }
    sleep 5
    # The window first found can have been replaced meanwhile: look it up again.
    size=none
    session_find_window && size=$(xdotool getwindowgeometry "$app_window" 2>/dev/null | awk '/Geometry:/ { print $2 }')
    sizes+=("$size")
    [ "$size" = "$expected" ] && right=$((right + 1))
    session_quit
done

echo "Start size under ${QUOR_WINDOW_MANAGER}: $right of $launches at $expected (${sizes[*]})"
[ "$right" -eq "$launches" ] || { echo "FAIL: the window opened at a wrong size"; exit 1; }
