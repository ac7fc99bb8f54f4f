#!/usr/bin/env bash
# Measures how long the standalone application takes to show its window, with a saved state whose
# output is the piano against one whose output is the Warm Pad. For each run it reports, counted
# from the moment the process is started:
#   - window mapped: the X server's MapNotify of the application's top-level window (seen by xev on
#     the root window of a private Xvfb display);
#   - first painted frame: the editor's own report of its first paint (QUOR_TRACE_FIRST_PAINT).
# The two outputs take turns, run after run, so both see the same load on a shared machine; one
# discarded run of each comes first. Medians and ranges are printed per output.
#
# Usage: startup_time.sh APPLICATION STATE_WRITER [RUNS] [LIMIT_PERCENT]
#   STATE_WRITER is build/tests/quor_state_writer; RUNS defaults to 8. With a limit the script
#   fails when the piano's median to the first painted frame exceeds the Warm Pad's by more than
#   that many per cent.
set -euo pipefail

app=$1
state_writer=$2
runs=${3:-8}
limit=${4:-}
source "$(dirname "$0")/../scripts/standalone-session.sh"
session_start

settings="$HOME/.config/Quor Vazad Zindler.settings"
mkdir -p "$HOME/.config"

# save_state KEY: a settings file as the application leaves it, with KEY as the saved output.
save_state() {
    local state
    state=$("$state_writer" --output "$1")
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="filterState" val="%s"/>\n</PROPERTIES>\n' \
        "$state" >"$settings"
}

# Every top-level window mapped on the display, one line each: wall-clock seconds, window id.
xev_log="$session_dir/xev.log"
stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
    case $line in
        *"event "*", window "*", override"*) printf '%s %s\n' "$EPOCHREALTIME" "${line#*, window }" ;;
    esac
done >"$xev_log" &
session_pids+=($!)
sleep 0.5

ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", 1000 * (b - a) }'; }

# one_run KEY: starts the application on a state saved with KEY, waits for its first paint and
# prints "mapped_ms painted_ms".
one_run() {
    save_state "$1"
    : >"$session_dir/app.log"
    local map_lines start painted mapped
    map_lines=$(wc -l <"$xev_log")

    start=$EPOCHREALTIME
    QUOR_TRACE_FIRST_PAINT=1 "$app" >>"$session_dir/app.log" 2>&1 &
    app_pid=$!
    session_pids+=($app_pid)

    for _ in $(seq 600); do
        grep -q '^first-paint-us ' "$session_dir/app.log" && session_find_window && break
        sleep 0.05
    done
    painted=$(awk '/^first-paint-us / { printf "%.6f", $2 / 1e6; exit }' "$session_dir/app.log")
    if [ -z "$painted" ] || [ -z "${app_window:-}" ]; then
        echo "No window or no first paint ($1)" >&2
        cat "$session_dir/app.log" >&2
        exit 1
    fi
    sleep 0.2 # the map event may reach the log a moment after the paint
    # The first top-level window mapped since the start (JUCE makes no other one at start-up).
    mapped=$(tail -n +"$((map_lines + 1))" "$xev_log" | awk 'NR == 1 { print $1 }')
    session_quit
    [ -n "$mapped" ] || { echo "No map event ($1)" >&2; exit 1; }
    echo "$(ms_between "$start" "$mapped") $(ms_between "$start" "$painted")"
}

# summary FILE COLUMN: "median ms (min-max)" of one column of a results file.
summary() {
    sort -n -k "$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%.0f ms (%d-%d)", m, v[1], v[NR] }'
}
median() { summary "$1" "$2" | awk '{ print $1 }'; }

keys=(piano synth)
names=("Piano" "Warm Pad")
for key in "${keys[@]}"; do one_run "$key" >/dev/null; : >"$session_dir/$key.txt"; done

for run in $(seq "$runs"); do
    for key in "${keys[@]}"; do
        result=$(one_run "$key")
        echo "run $run, $key: mapped/painted $result ms"
        echo "$result" >>"$session_dir/$key.txt"
    done
done

echo "Start-up of the standalone application, $runs runs each, median (range):"
for i in "${!keys[@]}"; do
    file="$session_dir/${keys[$i]}.txt"
    printf '  %-9s window mapped %s, first painted frame %s\n' "${names[$i]}:" "$(summary "$file" 1)" "$(summary "$file" 2)"
done

piano=$(median "$session_dir/piano.txt" 2)
pad=$(median "$session_dir/synth.txt" 2)
excess=$(awk -v p="$piano" -v w="$pad" 'BEGIN { printf "%.1f", 100 * (p - w) / w }')
echo "Piano against Warm Pad, first painted frame: ${excess} %"

if [ -n "$limit" ] && awk -v e="$excess" -v l="$limit" 'BEGIN { exit !(e > l) }'; then
    echo "FAIL: the piano starts more than ${limit} % later"
    exit 1
fi
