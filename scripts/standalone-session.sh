# Shell functions (sourced, not run) that start the standalone application in a session of its own:
# a private Xvfb display, a JACK server with its dummy driver (a running audio callback on machines
# without a sound card) and a fresh home folder, so no saved settings or state of an earlier run
# count. Everything started here is stopped by session_stop, which session_start installs as the
# exit trap.

session_pids=()

# stop_process PID: asks it to end, and after five seconds makes it; never waits longer.
stop_process() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

session_stop() {
    for pid in "${session_pids[@]}"; do stop_process "$pid"; done
    [ -n "${session_dir:-}" ] && rm -rf "$session_dir"
}

# session_start [--no-jack]: sets DISPLAY, HOME and session_dir; session_jack is true when JACK
# runs. With --no-jack no JACK server is started (for runs that need no audio callback).
session_start() {
    session_dir=$(mktemp -d)
    trap session_stop EXIT

    export HOME="$session_dir/home"
    mkdir -p "$HOME"

    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$session_dir/display" 2>"$session_dir/xvfb.log" &
    session_pids+=($!)
    for _ in $(seq 100); do [ -s "$session_dir/display" ] && break; sleep 0.1; done
    if [ ! -s "$session_dir/display" ]; then
        echo "Xvfb did not start"
        cat "$session_dir/xvfb.log"
        return 1
    fi
    export DISPLAY=":$(cat "$session_dir/display")"

    # QUOR_WINDOW_MANAGER=openbox: the windows get a window manager's frames, placement and focus,
    # as on a desktop.
    if [ -n "${QUOR_WINDOW_MANAGER:-}" ]; then
        session_start_window_manager "$QUOR_WINDOW_MANAGER" || return 1
    fi

    export JACK_NO_AUDIO_RESERVATION=1
    export JACK_NO_START_SERVER=1
    session_jack=false
    if [ "${1:-}" = --no-jack ]; then
        return 0
    fi
    if command -v jackd >/dev/null; then
        source "$(dirname "${BASH_SOURCE[0]}")/private-jack.sh"
        quor_start_jack session_launch_jack && session_jack=true
    fi
    $session_jack || echo "No JACK server: the application will have no audio callback"
}

# session_start_window_manager NAME: starts it on the session's display and waits until it manages
# the screen (it names itself on the root window).
session_start_window_manager() {
    "$1" >"$session_dir/window-manager.log" 2>&1 &
    session_pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    echo "The window manager $1 did not start"
    cat "$session_dir/window-manager.log"
    return 1
}

# session_launch_jack NAME: a dummy JACK server under that name, stopped with the session.
session_launch_jack() {
    jackd -n "$1" --no-realtime -d dummy -r 48000 -p 512 >"$session_dir/jack.log" 2>&1 &
    quor_jack_pid=$!
    session_pids+=($quor_jack_pid)
}

# session_launch APPLICATION ARGS...: starts the application; sets app_pid and app_window (the id
# of its top-level window once mapped), or returns 1 when no window appears within 30 s.
session_launch() {
    local app=$1
    shift
    "$app" "$@" >>"$session_dir/app.log" 2>&1 &
    app_pid=$!
    session_pids+=($app_pid)

    for _ in $(seq 150); do
        session_find_window && return 0
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.2
    done
    echo "No window appeared"
    cat "$session_dir/app.log"
    return 1
}

# session_find_window: sets app_window to the id of the application's mapped top-level window. A
# 1 x 1 window of the same name comes and goes while the application starts: only a window of some
# size counts.
session_find_window() {
    # awk reads to the end: xwininfo stopped by a closed pipe would fail the pipeline.
    app_window=$(xwininfo -root -tree 2>/dev/null | awk '!found && /"Quor Vazad Zindler"/ && match($0, / [0-9]+x[0-9]+[+-]/) {
        split(substr($0, RSTART + 1, RLENGTH - 2), size, "x"); if (size[1] >= 100 && size[2] >= 100) { print $1; found = 1 } }')
    [ -n "$app_window" ]
}

# session_mapped_window NAME [TENTHS]: the id of the mapped window of that name, waiting up to
# TENTHS tenths of a second (100). Under a window manager it lies in the manager's frame, not on
# the root.
session_mapped_window() {
    local id
    for _ in $(seq "${2:-100}"); do
        for id in $(xwininfo -root -tree | awk -v name="\"$1\":" 'index($0, name) { print $1 }'); do
            xwininfo -id "$id" | grep -q "Map State: IsViewable" && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# session_geometry ID: "x y width height" of the X window on the screen.
session_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# session_forget PID: that process has been reaped; the session's clean-up must not signal its PID.
session_forget() {
    local kept=() pid
    for pid in "${session_pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
    session_pids=("${kept[@]}")
}

# session_running PID: it has not ended (an ended, unreaped one is a zombie, which kill still
# reaches). Shell built-ins only, so that a loop of signals follows each other closely.
session_running() {
    local stat state
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    state=${stat##*) }
    [ "${state%% *}" != Z ]
}

# session_wait_for_audio: true once the application started last has its JACK output (its audio
# callback runs); false when it ended or 30 s went by first.
session_wait_for_audio() {
    for _ in $(seq 120); do
        timeout 5 jack_lsp 2>/dev/null | grep -qxF "Quor Vazad Zindler:out_1" && return 0
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.25
    done
    return 1
}

# session_quit: stops the application started last. Its SIGTERM quits it as closing its window does,
# so its settings file in HOME then holds this run's session.
session_quit() {
    stop_process "$app_pid"
}
