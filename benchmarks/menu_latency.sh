#!/usr/bin/env bash
# How long a combo box's chosen item takes to show after its menu has been open for a while: the
# standalone application under Xvfb (with QUOR_WINDOW_MANAGER=openbox under a window manager), the
# root-note box of Vazad A opened with a click, left open OPEN_MS, then the next (or previous) item
# chosen with the keyboard, ROUNDS times (see MenuLatency.cpp).
#
# Usage: menu_latency.sh APPLICATION MENU_LATENCY_PROGRAM [ROUNDS] [OPEN_MS]
set -euo pipefail

app=$1
probe=$2
rounds=${3:-20}
open_ms=${4:-3000}
source "$(dirname "$0")/../scripts/standalone-session.sh"
session_start --no-jack
session_launch "$app" || exit 1
sleep 3
session_find_window

# The 920 x 738 editor sits at the bottom of the window inside an equal border on the left, right
# and bottom; the box is 58 x 26 at (385, 286) in the editor.
read -r width height <<<"$(xwininfo -id "$app_window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
border=$(((width - 920) / 2))
"$probe" "$app_window" "$((border + 385))" "$((height - border - 738 + 286))" 58 26 "$rounds" "$open_ms"
