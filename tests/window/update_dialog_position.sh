#!/usr/bin/env bash
# The update check's dialog opens centred on the window it was asked from, in both forms:
# - the standalone application, its window moved to the screen's top-left corner (so that the
#   window's centre is not the screen's);
# - the LV2 plug-in's own editor inside jalv, a host whose window is no JUCE window (jalv puts it at
#   the top-left corner).
# The script clicks "⋯" and "Check for Updates..." with xdotool. The release request goes through a
# closed local proxy port, so it fails at once and the "Check for Updates" dialog comes up (the
# service unreachable); nothing leaves the machine.
#
# Usage: update_dialog_position.sh APPLICATION LV2_BUNDLE_FOLDER
set -euo pipefail

app=$1
bundle=$(cd "$2" && pwd) # jalv takes LV2_PATH as an absolute path
uri="https://quor.invalid/plugins/vazad-zindler"
source "$(dirname "$0")/../../scripts/standalone-session.sh"
session_start
$session_jack || { echo "FAIL: jalv needs a JACK server"; exit 1; }

export https_proxy=http://127.0.0.1:9 HTTPS_PROXY=http://127.0.0.1:9
unset no_proxy NO_PROXY

fail() {
    echo "FAIL: $1"
    tail -20 "$session_dir/app.log" 2>/dev/null
    exit 1
}

# check_dialog_centred FORM EDITOR_X EDITOR_Y WINDOW_X WINDOW_Y WINDOW_WIDTH WINDOW_HEIGHT: clicks
# "⋯" (28 x 26 at 882, 16 in the 920-wide editor whose top-left corner is on the screen at EDITOR_X,
# EDITOR_Y), then the menu's first item, and compares the dialog's centre with the window's.
check_dialog_centred() {
    local form=$1 ex=$2 ey=$3 wx=$4 wy=$5 ww=$6 wh=$7 menu dialog mx my mw mh dx dy dw dh
    xdotool mousemove "$((ex + 896))" "$((ey + 29))" click 1
    menu=$(session_mapped_window menu) || fail "$form: the options menu did not open"
    read -r mx my mw mh <<<"$(session_geometry "$menu")"
    xdotool mousemove "$((mx + mw / 2))" "$((my + 14))"
    sleep 0.4 # a menu ignores a click that comes straight after it opened
    xdotool click 1
    dialog=$(session_mapped_window "Check for Updates") || fail "$form: no update dialog"
    read -r dx dy dw dh <<<"$(session_geometry "$dialog")"

    local offset_x=$(((2 * dx + dw) - (2 * wx + ww))) offset_y=$(((2 * dy + dh) - (2 * wy + wh)))
    echo "$form: window ${ww}x${wh}+${wx}+${wy}, dialog ${dw}x${dh}+${dx}+${dy}"
    # Twice the centres' distance: odd sizes put a centre half a pixel off.
    [ "${offset_x#-}" -le 1 ] && [ "${offset_y#-}" -le 1 ] || fail "$form: the dialog is not centred on the window"
}

# 1. The standalone application, moved to the top-left corner.
session_launch "$app" || fail "standalone: no window"
sleep 1
# A window manager keeps its frame's title bar and border on screen: the window itself lands a
# little inside the corner.
in_corner() { [ "$wx" -le 10 ] && [ "$wy" -le 40 ]; }
xdotool windowmove "$app_window" 0 0
for _ in $(seq 50); do
    read -r wx wy ww wh <<<"$(session_geometry "$app_window")"
    in_corner && break
    sleep 0.1
done
in_corner || fail "standalone: the window could not be moved"
sleep 0.5 # a window manager may still be configuring its frame
# The 920 x 738 editor sits at the bottom of the window inside an equal border on the left, right
# and bottom.
border=$(((ww - 920) / 2))
check_dialog_centred standalone "$((wx + border))" "$((wy + wh - border - 738))" "$wx" "$wy" "$ww" "$wh"
session_quit

# 2. The plug-in's editor in jalv. The editor is the plug-in's window: a JUCE window of the editor's
# width inside jalv's, unnamed and marked with jalv's process id (as JUCE marks its windows). A
# window manager's frame is unnamed too, but carries no process id.
LV2_PATH=$(dirname "$bundle") jalv.gtk3 --jack-name "quor-dialog-$$" "$uri" >>"$session_dir/app.log" 2>&1 &
app_pid=$!
session_pids+=($app_pid)

# plugin_editor PID: the id of that process's mapped, unnamed window 920 wide.
plugin_editor() {
    local id
    for id in $(xdotool search --pid "$1" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | awk '/Window id:/ { unnamed = /has no name/ } /Width:/ { w = $2 }
            /Map State:/ { viewable = $3 == "IsViewable" } END { exit !(unnamed && w == 920 && viewable) }' \
            && { echo "$id"; return 0; }
    done
    return 1
}

editor=""
for _ in $(seq 150); do
    editor=$(plugin_editor "$app_pid") && break
    sleep 0.2
done
[ -n "$editor" ] || fail "jalv: no plug-in editor"
sleep 1
read -r ex ey ew eh <<<"$(session_geometry "$editor")"
check_dialog_centred plug-in "$ex" "$ey" "$ex" "$ey" "$ew" "$eh"
session_quit

echo "Update dialog position passed"
