#!/usr/bin/env bash
# Starts the standalone application under Xvfb, waits for its window and takes a screenshot (PNG)
# of it stopped and of it playing (started with --pose zindler-01). With the state writer it also
# takes two playing scenes from a saved state: every note on the root key of Vazad A (the key's
# glow and halo, the lit strip and the glowing note name), and nothing but 1/8 rests (the rest
# readout). Fails when the window does not appear, is too small or shows nothing, or when the
# playing light or the sounding root key does not follow the transport.
#
# Usage: window_screenshots.sh APPLICATION OUTPUT_DIRECTORY [STATE_WRITER]
set -euo pipefail

app=$1
out=$2
state_writer=${3:-}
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
    # import has been seen to hang for minutes on a window that had just been replaced: each try is
    # bounded.
    until timeout 10 import -window "$app_window" "$out/$name.png" 2>>"$session_dir/import.log"; do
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
    # Quitting writes the session into the settings: the next shot starts from the settings this
    # script gives it, not from this shot's.
    rm -f "$HOME/.config/Quor Vazad Zindler.settings"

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

# saved_state ARGS...: the state the application restores at its next start, written by the state
# writer from factory preset 0 with the given parameter values.
saved_state() {
    mkdir -p "$HOME/.config"
    local state
    state=$("$state_writer" --output synth "$@")
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="filterState" val="%s"/>\n</PROPERTIES>\n' \
        "$state" >"$HOME/.config/Quor Vazad Zindler.settings"
}

# The root key of Vazad A (C, white, the first key of the keyboard at (22, 178) in the editor)
# shows the green fill of a sounding key near its bottom, over the violet of a key that is on.
root_key_is_lit() {
    local image=$1 width height border x y r g b
    read -r width height <<<"$(identify -format '%w %h' "$image")"
    border=$(((width - 920) / 2))
    x=$((border + 22 + 30))
    y=$((height - border - 738 + 178 + 80))
    read -r r g b <<<"$(convert "$image" -format \
        "%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]" info:)"
    echo "Root key at ($x, $y): $r $g $b"
    [ "$g" -gt 90 ] && [ "$g" -gt $((r + 30)) ]
}

shot stopped
shot playing --pose zindler-01

if [ -n "$state_writer" ]; then
    # Notes of a quarter each, back to back, so one always sounds; morph 0 % plays only Vazad A.
    timing=(intervalMode=0 intervalSync=4 lengthMode=0 lengthSync=4 morphPos=0 autoSweep=0)
    a_notes_off=(aNote0=0 aNote1=0 aNote2=0 aNote3=0 aNote4=0 aNote5=0 aNote6=0 aNote7=0 aNote8=0 aNote9=0 aNote10=0 aNote11=0)
    a_rests_off=(aRest0=0 aRest1=0 aRest2=0 aRest3=0 aRest4=0 aRest5=0)

    saved_state "${timing[@]}" "${a_notes_off[@]}" "${a_rests_off[@]}" aNote0=1
    shot playing-root --pose scene # an unknown tag: playing on the built-in sound, the saved state kept
    saved_state "${timing[@]}" "${a_notes_off[@]}" "${a_rests_off[@]}" aRest4=1
    shot playing-rest --pose scene
    rm -f "$HOME/.config/Quor Vazad Zindler.settings"

    if $session_jack && ! root_key_is_lit "$out/playing-root.png"; then
        echo "FAIL: the sounding root key is not lit"
        exit 1
    fi
fi

if led_is_green "$out/stopped.png"; then
    echo "FAIL: the playing light is on while stopped"
    exit 1
fi
if $session_jack && ! led_is_green "$out/playing.png"; then
    echo "FAIL: the playing light is off while playing"
    exit 1
fi
echo "Window screenshots passed"
