#!/usr/bin/env bash
# The LV2 plug-in's editor in jalv.gtk3 asks for an update check ("⋯" → "Check for Updates...") and
# jalv is sent SIGTERM while the check's dialog is coming up or open: jalv then closes the editor,
# ends the plug-in and, with it, JUCE inside the host's process. Every run must end with status 0
# and without a report of the C library's heap checks or of a sanitizer loaded into jalv.
# The release request goes through a closed local proxy port, so it fails at once; nothing leaves
# the machine. One Xvfb display and one dummy JACK server serve every run.
#
# Usage: jalv_update_exit.sh LV2_BUNDLE_FOLDER [RUNS [DELAY]]
#   RUNS (3): jalv sessions, one after the other; DELAY (1.5): seconds from the click on the menu
#   item to SIGTERM. Extra environment for jalv (LD_PRELOAD of a sanitizer runtime, say) passes on.
set -euo pipefail

bundle=$(cd "$1" && pwd) # jalv takes LV2_PATH as an absolute path
runs=${2:-3}
delay=${3:-1.5}
uri="https://quor.invalid/plugins/vazad-zindler"
source "$(dirname "$0")/../../scripts/standalone-session.sh"
session_start
$session_jack || { echo "FAIL: jalv needs a JACK server"; exit 1; }

export https_proxy=http://127.0.0.1:9 HTTPS_PROXY=http://127.0.0.1:9
unset no_proxy NO_PROXY

failures=0
log="$session_dir/jalv.log"

# editor_window PID: the id of that jalv's mapped plug-in editor, waiting up to 60 s: a JUCE window
# of the editor's width, 920, unnamed and marked with jalv's process id (a window manager's frame
# is unnamed too, but carries no process id).
editor_window() {
    local id
    for _ in $(seq 300); do
        for id in $(xdotool search --pid "$1" 2>/dev/null); do
            xwininfo -id "$id" 2>/dev/null | awk '/Window id:/ { unnamed = /has no name/ } /Width:/ { w = $2 }
                /Map State:/ { viewable = $3 == "IsViewable" } END { exit !(unnamed && w == 920 && viewable) }' \
                && { echo "$id"; return 0; }
        done
        sleep 0.2
    done
    return 1
}

# one_run N: 0 when jalv ended cleanly, 1 when it did not, 2 when the update check could not be
# asked for (the run says nothing about the exit).
one_run() {
    local run=$1 editor menu="" ex ey mx my mw status
    : >"$log"
    LV2_PATH=$(dirname "$bundle") jalv.gtk3 --jack-name "quor-exit-$$-$run" "$uri" >"$log" 2>&1 &
    app_pid=$!
    session_pids+=($app_pid)

    editor=$(editor_window "$app_pid") || { echo "run $run: no plug-in editor"; return 2; }
    sleep 0.5
    read -r ex ey _ <<<"$(session_geometry "$editor")"
    # "⋯" is 28 x 26 at 882, 16 in the editor. A loaded machine can lose a click that comes while
    # the editor is still being laid out: click again.
    for _ in 1 2 3; do
        xdotool mousemove "$((ex + 896))" "$((ey + 29))" click 1
        menu=$(session_mapped_window menu 30) && break
    done
    [ -n "$menu" ] || { echo "run $run: the options menu did not open"; return 2; }
    read -r mx my mw _ <<<"$(session_geometry "$menu")"
    xdotool mousemove "$((mx + mw / 2))" "$((my + 14))"
    sleep 0.4 # a menu ignores a click that comes straight after it opened
    xdotool click 1
    sleep "$delay"

    kill -TERM "$app_pid"
    status=0
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        kill -KILL "$app_pid"
        echo "run $run: jalv did not end within 10 s of SIGTERM"
        wait "$app_pid" 2>/dev/null || true
        return 1
    fi
    wait "$app_pid" || status=$?

    local reports='corrupted|malloc\(\)|free\(\)|double free|AddressSanitizer|LeakSanitizer|Segmentation|Aborted'
    if [ "$status" -ne 0 ] || grep -Eq "$reports" "$log"; then
        echo "run $run: jalv ended with status $status"
        tail -40 "$log"
        return 1
    fi
    return 0
}

# A run that could not ask for the check (a click lost on a loaded machine) is run again, twice at
# most; one that still cannot fails the test.
for run in $(seq "$runs"); do
    for attempt in 1 2 3; do
        result=0
        one_run "$run" || result=$?
        [ "$result" -eq 2 ] || break
        stop_process "$app_pid"
        tail -20 "$log"
    done
    if [ "$result" -eq 2 ]; then
        echo "FAIL: run $run could not ask for the update check"
        exit 1
    fi
    [ "$result" -eq 0 ] || failures=$((failures + 1))
done

echo "jalv exits: $runs runs, $failures failed"
[ "$failures" -eq 0 ] || { echo "FAIL: jalv did not end cleanly after an update check"; exit 1; }
echo "jalv ends cleanly after an update check"
