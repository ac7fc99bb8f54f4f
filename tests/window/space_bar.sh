#!/usr/bin/env bash
# Starts the standalone application under Xvfb and presses the space bar with xdotool, before any
# click and again after a click on a knob: each press must start or stop the transport, which the
# transport key shows (lit green while playing).
#
# Usage: space_bar.sh APPLICATION
set -euo pipefail

app=$1
source "$(dirname "$0")/../../scripts/standalone-session.sh"
session_start --no-jack # the transport key follows the space bar without audio
session_launch "$app" || { echo "FAIL: no window"; exit 1; }

# The 920 x 738 editor sits at the bottom of the window inside an equal border on the left, right
# and bottom. editor_point X Y: window coordinates of that point of the editor.
editor_point() {
    local width height border
    read -r width height <<<"$(xwininfo -id "$app_window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
    border=$(((width - 920) / 2))
    echo "$((border + $1)) $((height - border - 738 + $2))"
}

# transport_lit: true when the transport key (76 x 26 at 508, 16 in the editor) is lit green.
transport_lit() {
    local x y r g b
    read -r x y <<<"$(editor_point 508 16)"
    timeout 10 import -window "$app_window" "$session_dir/window.png" 2>>"$session_dir/import.log" || return 2
    read -r r g b <<<"$(convert "$session_dir/window.png" -crop "76x26+$x+$y" +repage -format \
        "%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]" info:)"
    echo "transport key: $r $g $b" >>"$session_dir/colours.log"
    [ "$g" -gt 110 ] && [ "$g" -gt $((r + 60)) ]
}

# expect_transport STATE: waits up to 5 s for the transport key to show lit (1) or dark (0).
expect_transport() {
    local lit
    for _ in $(seq 25); do
        session_find_window || true
        lit=0
        transport_lit && lit=1
        [ "$lit" -eq "$1" ] && return 0
        sleep 0.2
    done
    return 1
}

fail() {
    echo "FAIL: $1"
    cat "$session_dir/colours.log" "$session_dir/app.log" 2>/dev/null | tail -20
    exit 1
}

sleep 2 # let it settle and paint
expect_transport 0 || fail "the transport runs before the first key"

xdotool key space
expect_transport 1 || fail "the first space bar, before any click, did not start the transport"

read -r x y <<<"$(editor_point 76 353)" # the knob OCT LO of scale A
xdotool mousemove --window "$app_window" "$x" "$y" click 1
xdotool key space
expect_transport 0 || fail "the space bar after a click on a knob did not stop the transport"

echo "Space bar passed"
