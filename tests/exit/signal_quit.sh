#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the standalone application the way closing its window does: exit
# status 0, and the settings file holds the session's state and the window's position. Signals
# within 3 s of the first are dropped; one that comes later, with the quit still under way, ends the
# process at once, killed by that signal. Each row of the table is one run on a fresh home with
# "--pose zindler-02" (factory preset 2 with auto-sweep on, where a plain start holds preset 0), a
# dummy JACK server playing it, then the row's signals. A Debug build must also end without JUCE's
# reports of leaked objects or failed assertions.
#
# Usage: signal_quit.sh APPLICATION
set -uo pipefail

app=$1
exit_dir=$(cd "$(dirname "$0")" && pwd)
source "$exit_dir/../../scripts/standalone-session.sh"
session_start || exit 1

reports='\*\*\* Leaked objects detected|\*\*\* Dangling pointer deletion|JUCE Assertion failure'
failures=0

fail() {
    echo "FAIL [$row]: $*"
    tail -30 "$session_dir/app.log"
    failures=$((failures + 1))
}

# wait_for_exit SECONDS: sets status to the application's exit status; false when it still runs.
wait_for_exit() {
    for _ in $(seq $(($1 * 10))); do
        session_running "$app_pid" || break
        sleep 0.1
    done
    session_running "$app_pid" && return 1
    wait "$app_pid"
    status=$?
    session_forget "$app_pid"
}

# hung_quit: the row's signal with the session's Xvfb stopped, so that the message thread blocks in
# its next X call and the quit asked for never ends: once, again 1 s later (dropped), and again
# 3.5 s after the first, which must end the process within 1 s, killed by that signal. The Xvfb
# runs again afterwards.
hung_quit() {
    local pid comm xvfb_pid= last hung_ms expected=$((128 + $(kill -l "$signal"))) result=0
    for pid in "${session_pids[@]}"; do
        read -r comm 2>/dev/null <"/proc/$pid/comm" && [ "$comm" = Xvfb ] && xvfb_pid=$pid
    done
    # Never an empty PID: "kill -STOP 0" would stop this script's own process group.
    [ -n "$xvfb_pid" ] || { fail "the session has no Xvfb"; return 1; }
    kill -STOP "$xvfb_pid"
    kill -s "$signal" "$app_pid"
    sleep 1
    kill -s "$signal" "$app_pid"
    sleep 2.5
    if ! session_running "$app_pid"; then
        wait_for_exit 1
        fail "ended with status $status before the last signal"
        result=1
    else
        last=$EPOCHREALTIME
        kill -s "$signal" "$app_pid"
        if ! wait_for_exit 2; then
            fail "still running 2 s after the last signal"
            result=1
        else
            hung_ms=$(((${EPOCHREALTIME/./} - ${last/./}) / 1000))
            echo "[$row] ended ${hung_ms} ms (to within 0.1 s) after the last SIG$signal, with status $status"
            [ "$status" -eq "$expected" ] || { fail "exit status $status, not $expected"; result=1; }
            ((hung_ms <= 1000)) || { fail "ended ${hung_ms} ms after the last signal"; result=1; }
        fi
    fi
    kill -CONT "$xvfb_pid"
    return $result
}

# Rows: the signal, and how it is sent: once; over and over until the application has ended, for at
# most 2.5 s, so that repeats fall into the quit's steps but none comes 3 s after the first; or
# "hung" (hung_quit).
for row in "TERM once" "INT once" "HUP once" "TERM repeated" "TERM hung"; do
    read -r signal mode <<<"$row"
    export HOME="$session_dir/home-$signal-$mode"
    mkdir -p "$HOME"
    settings="$HOME/.config/Quor Vazad Zindler.settings"
    : >"$session_dir/app.log"

    session_launch "$app" --pose zindler-02 || { fail "no window"; continue; }
    if $session_jack; then
        session_wait_for_audio || fail "no JACK output"
    fi
    sleep 1 # a session under way: the state restored, the sweep running

    if [ "$mode" = hung ]; then
        hung_quit || { session_quit; session_forget "$app_pid"; }
        continue
    fi

    sent=0
    signalled_at=$EPOCHREALTIME
    repeat_until=$((${signalled_at/./} + 2500000))
    while session_running "$app_pid" && kill -s "$signal" "$app_pid" 2>/dev/null; do
        sent=$((sent + 1))
        [ "$mode" = once ] && break
        ((${EPOCHREALTIME/./} < repeat_until)) || break
    done

    if ! wait_for_exit 15; then
        fail "still running 15 s after the last signal"
        session_quit
        session_forget "$app_pid"
        continue
    fi

    quit_ms=$(((${EPOCHREALTIME/./} - ${signalled_at/./}) / 1000))
    [ "$status" -eq 0 ] || fail "exit status $status"
    if [ ! -f "$settings" ]; then
        fail "no settings file"
        continue
    fi
    saved=$("$exit_dir/saved_session.py" "$settings" autoSweep)
    echo "[$row] SIG$signal sent $sent times; ended after ${quit_ms} ms (to within 0.1 s) with status $status; saved: $(echo $saved)"
    grep -qx "currentPreset=2" <<<"$saved" || fail "the state in the settings is not the session's"
    grep -qx "autoSweep=1" <<<"$saved" || fail "the settings lost the session's auto-sweep"
    grep -q "^windowX=" <<<"$saved" || fail "no window position in the settings"
    if grep -Eq "$reports" "$session_dir/app.log"; then
        fail "JUCE reported leaked objects or failed assertions"
    fi
done

[ "$failures" -eq 0 ] && echo "Signal quit passed"
[ "$failures" -eq 0 ]
