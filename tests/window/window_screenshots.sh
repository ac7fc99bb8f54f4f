#!/usr/bin/env bash
# Starts the standalone application under Xvfb, waits for its window and takes a screenshot (PNG)
# of it stopped and of it playing (started with --pose zindler-01). Fails when the window does not
# appear, is too small or shows nothing, or when the playing light does not follow the transport.
#
# Usage: window_screenshots.sh APPLICATION OUTPUT_DIRECTORY
set -euo pipefail

app=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/../../scripts/standalone-session.sh"
session_start

# shot NAME ARGS...: starts the application, screenshots its window into OUTPUT/NAME.png, stops it.
shot() {
    local name=$1
    shift
    session_launch "$app" "$@" || { echo "FAIL: no window ($name)"; return 1; }
    sleep 3 # let it paint and, when playing, generate a few notes

    # The window found first can be replaced while the application settles: look it up again.
    local tries=0
    until import -window "$app_window" "$out/$name.png" 2>>"$session_dir/import.log"; do
        tries=$((tries + 1))
        if [ "$tries" -ge 5 ]; then
            echo "FAIL: no screenshot of the window ($name)"
            cat "$session_dir/import.log" "$session_dir/app.log"
            session_quit
            return 1
        fi
        sleep 1
        session_find_window || true
    done
    session_quit

    local width height colours
    read -r width height colours <<<"$(identify -format '%w %h %k' "$out/$name.png")"
    echo "$name: window ${width}x${height}, $colours colours -> $out/$name.png"
    if [ "$width" -lt 736 ] || [ "$height" -lt 616 ]; then
        echo "FAIL: window too small ($name)"
        return 1
    fi
    if [ "$colours" -lt 500 ]; then
        echo "FAIL: window looks blank ($name)"
        return 1
    fi
}

# The playing light: the header LED of the 920 x 738 editor, which sits at the bottom of the window
# inside an equal border on the left, right and bottom, is green.
led_is_green() {
    local image=$1 width height border led_x led_y r g b
    read -r width height <<<"$(identify -format '%w %h' "$image")"
    border=$(((width - 920) / 2))
    led_x=$((border + 288))
    led_y=$((height - border - 738 + 30))
    read -r r g b <<<"$(convert "$image" -format \
        "%[fx:int(255*p{$led_x,$led_y}.r)] %[fx:int(255*p{$led_x,$led_y}.g)] %[fx:int(255*p{$led_x,$led_y}.b)]" info:)"
    echo "LED at ($led_x, $led_y): $r $g $b"
    [ "$g" -gt 150 ] && [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 40)) ]
}

shot stopped
shot playing --pose zindler-01

if led_is_green "$out/stopped.png"; then
    echo "FAIL: the playing light is on while stopped"
    exit 1
fi
if $session_jack && ! led_is_green "$out/playing.png"; then
    echo "FAIL: the playing light is off while playing"
    exit 1
fi
echo "Window screenshots passed"
