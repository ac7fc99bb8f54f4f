#!/usr/bin/env bash
# Measures the CPU time of the standalone application over 30 s with its window open and the
# transport running a busy preset, and reports it as a share of one core. The application runs
# under Xvfb with JACK's dummy driver (see scripts/standalone-session.sh).
#
# Usage: standalone_cpu.sh APPLICATION [POSE] [SECONDS] [LIMIT_PERCENT]
#   POSE defaults to zindler-03 (Order -> Chaos, the busiest), SECONDS to 30; with a limit the
#   script fails when the share is above it.
set -euo pipefail

app=$1
pose=${2:-zindler-03}
seconds=${3:-30}
limit=${4:-}
source "$(dirname "$0")/../scripts/standalone-session.sh"
session_start
$session_jack || { echo "JACK is needed for a running transport"; exit 1; }

session_launch "$app" --pose "$pose"
sleep 3 # start-up: window, fonts, first paints

# utime + stime, fields 14 and 15 of a stat file; the name field (2) may hold blanks.
ticks_of() { sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'; }
cpu_ticks() { ticks_of "/proc/$app_pid/stat"; }
# The message thread (the process's first thread) paints the window.
gui_ticks() { ticks_of "/proc/$app_pid/task/$app_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)

before=$(cpu_ticks)
gui_before=$(gui_ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu_ticks)
gui_after=$(gui_ticks)
end=$(date +%s.%N)
session_quit

share_of() {
    awk -v t="$1" -v hz="$ticks_per_second" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", 100 * t / hz / (e - s) }'
}
share=$(share_of $((after - before)))
gui_share=$(share_of $((gui_after - gui_before)))
echo "Standalone, --pose $pose, window open, transport running: ${share} % of one core over ${seconds} s" \
    "(message thread: ${gui_share} %)"

if [ -n "$limit" ] && awk -v a="$share" -v b="$limit" 'BEGIN { exit !(a > b) }'; then
    echo "FAIL: above ${limit} %"
    exit 1
fi
