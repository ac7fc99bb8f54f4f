#!/usr/bin/env bash
# Counts stale layouts after resizes of the standalone window: the window is resized RESIZES times
# with xdotool (widths in turn, height kept) while another client keeps the X server busy, and each
# time, a second later, the options key "⋯" (28 x 26, 38 px from the editor's right edge) must be
# where the new width puts it: a window that laid out for its old size shows it elsewhere. Runs
# under QUOR_WINDOW_MANAGER (openbox unless set otherwise; empty for none).
#
# Usage: resize_layout.sh APPLICATION [RESIZES]
set -euo pipefail

app=$1
resizes=${2:-80}
export QUOR_WINDOW_MANAGER=${QUOR_WINDOW_MANAGER-openbox}
source "$(dirname "$0")/../scripts/standalone-session.sh"
session_start --no-jack
session_launch "$app" || exit 1
sleep 3
session_find_window
xdotool mousemove 1270 1010 # the pointer away from the window

# key_crop FILE: the options key's pixels in the window's screenshot FILE.
key_crop() {
    local width height border
    read -r width height <<<"$(identify -format '%w %h' "$1")"
    border=4
    convert "$1" -crop "28x26+$((width - border - 38))+$((height - border - (height - 34) + 16))" +repage "$2"
}

import -window "$app_window" "$session_dir/start.png"
key_crop "$session_dir/start.png" "$session_dir/key.png"

# Keeps the server busy: screenshots of the whole screen, one after another.
( while :; do import -window root "$session_dir/busy.png" 2>/dev/null; done ) &
busy=$!
session_pids+=($busy)

widths=(1000 1160 940 1300 1080)
stale=0
for i in $(seq "$resizes"); do
    w=${widths[$((i % ${#widths[@]}))]}
    xdotool windowsize "$app_window" "$w" 772
    sleep 1
    session_find_window
    import -window "$app_window" "$session_dir/now.png" 2>/dev/null || { stale=$((stale + 1)); continue; }
    key_crop "$session_dir/now.png" "$session_dir/now-key.png"
    # compare fails whenever the pictures differ at all: only its measure counts.
    error=$({ compare -metric RMSE "$session_dir/key.png" "$session_dir/now-key.png" null: 2>&1 || true; } | sed 's/.*(\(.*\)).*/\1/')
    if awk -v e="$error" 'BEGIN { exit !(e > 0.1) }'; then
        stale=$((stale + 1))
        echo "resize $i to ${w}: the options key is not where the width puts it (RMSE $error, window $(identify -format '%wx%h' "$session_dir/now.png"))"
    fi
done
stop_process "$busy"
echo "Stale layouts under ${QUOR_WINDOW_MANAGER:-no window manager}: $stale of $resizes"
