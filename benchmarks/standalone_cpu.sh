#!/usr/bin/env bash
# Measures the CPU time of the standalone application, as a share of one core, in six cases of
# SECONDS each: the transport stopped with nothing changing (started without a pose, as on a first
# start: Warm Pad, no notes), then running POSE, then stopped after playing POSE (the space bar
# pressed after 5 s of notes; measured once the sound's tails have had 10 s to fade); each with the
# window shown, then hidden (unmapped with xdotool, as a window manager does with a minimised
# window). The pointer rests away from the window (Xvfb starts it over the window, where it would
# keep a tooltip window for a few seconds).
# For each case it reports the whole process, every thread that ran (the message thread first;
# JACK's process callback runs on an unnamed thread, "JUCE Timer" is JUCE's timer thread) and how
# many times the message thread wrote to the X server in 10 s. The application runs under Xvfb with
# JACK's dummy driver (see scripts/standalone-session.sh).
#
# Usage: standalone_cpu.sh APPLICATION [POSE] [SECONDS] [LIMIT_PERCENT]
#   POSE defaults to zindler-03 (Order -> Chaos, the busiest), SECONDS to 30; with a limit the
#   script fails when the share with the transport running and the window shown is above it.
set -euo pipefail

app=$1
pose=${2:-zindler-03}
seconds=${3:-30}
limit=${4:-}
source "$(dirname "$0")/../scripts/standalone-session.sh"
session_start
$session_jack || { echo "JACK is needed for a running transport"; exit 1; }

# One line per thread: id, run time in ns (schedstat), write calls (io), name (comm, may hold blanks).
threads() {
    local task
    for task in /proc/"$app_pid"/task/*; do
        printf '%s %s %s %s\n' "${task##*/}" "$(cut -d' ' -f1 "$task/schedstat")" \
            "$(awk '/^syscw/ { print $2 }' "$task/io")" "$(cat "$task/comm")"
    done 2>/dev/null | sort -n
}

# measure LABEL: the shares over the next SECONDS; sets playing_shown_share for the limit.
measure() {
    local before after start end
    before=$(threads)
    start=$EPOCHREALTIME
    sleep "$seconds"
    after=$(threads)
    end=$EPOCHREALTIME
    awk -v label="$1" -v pid="$app_pid" -v s="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" '
        NR == FNR { ran[$1] = $2; wrote[$1] = $3; next }
        {
            name = $4; for (i = 5; i <= NF; ++i) name = name " " $i
            if ($1 == pid) { name = "message thread"; process = $4 }
            else if ($4 == process) name = "unnamed"
            share = 100 * ($2 - ran[$1]) / 1e9 / s
            total += share
            if ($1 == pid) { writes = ($3 - wrote[$1]) * 10 / s; message = share }
            else if (share >= 0.005) others = others sprintf(", %s %.2f %%", name " (" $1 ")", share)
        }
        END {
            printf "%-24s %5.2f %% of one core (message thread %.2f %%%s); X server writes in 10 s: %.0f\n",
                label ":", total, message, others, writes
        }' <(echo "$before") <(echo "$after") | tee "$session_dir/last"
}

# run_case NAME ARGS...: the application started with ARGS, measured shown and then hidden.
run_case() {
    local name=$1
    shift
    session_launch "$app" "$@"
    xdotool mousemove 0 0
    sleep 3 # start-up: window, fonts, first paints

    if [ "$name" = "stopped after playing" ]; then
        sleep 5
        xdotool windowfocus --sync "$app_window" key space
        sleep 10
    fi

    measure "$name, shown"
    [ "$name" = playing ] && playing_shown_share=$(awk '{ print $2 }' "$session_dir/last")

    xdotool windowunmap "$app_window"
    sleep 1
    measure "$name, hidden"
    xdotool windowmap "$app_window"
    session_quit
}

echo "Standalone, ${seconds} s per case; playing: --pose $pose"
run_case stopped
run_case playing --pose "$pose"
run_case "stopped after playing" --pose "$pose"

if [ -n "$limit" ] && awk -v a="$playing_shown_share" -v b="$limit" 'BEGIN { exit !(a > b) }'; then
    echo "FAIL: playing with the window shown is above ${limit} %"
    exit 1
fi
