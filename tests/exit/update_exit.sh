#!/usr/bin/env bash
# A program asks for an update check ("⋯" → "Check for Updates...") over a network that leaves the
# request stuck, and is told to end: the check must not hold the end. FORM is either
# - jalv: the LV2 plug-in's editor in jalv.gtk3, sent SIGTERM (or its window closed); jalv must end
#   with status 0, without a report of the C library's heap checks or of a sanitizer loaded into it;
# - standalone: the application on a fresh home with "--pose zindler-02", sent SIGTERM (or its
#   window closed); it must end with status 0 and its settings file holding the session (preset 2,
#   auto-sweep on, the window's position).
# Each row of the table is one session of the program: the row's network, the click, a wait for the
# request to be under way (the failing network must have seen it), then the end. The time from the
# signal (or the close) to the process's end must stay within the usual end's (told the same way,
# without a check) plus 1.5 s: a stuck request that holds the end shows as seconds.
#
# The networks come from tests/support/failing_network.py, on loopback only: the request goes
# through a proxy (https_proxy) that is closed, silent, drops SYNs or trickles, or, with no proxy,
# to name servers that never answer. The whole session runs in network and mount namespaces of its
# own (tests/support/in-network-namespace.sh) so that the name servers are the test's; where none can
# be made, the name-server rows are left out. Nothing leaves the machine.
#
# Usage: update_exit.sh jalv LV2_BUNDLE_FOLDER | update_exit.sh standalone APPLICATION
#   QUOR_EXIT_WAIT (12): seconds to wait for an end before killing the program, for measuring
#   holds longer than that. Extra environment for the program (LD_PRELOAD of a sanitizer runtime,
#   say) passes on.
set -uo pipefail

form=${1:-}
exit_dir=$(cd "$(dirname "$0")" && pwd)
support=$exit_dir/../support
if [ -z "${QUOR_UPDATE_EXIT_INSIDE:-}" ]; then
    QUOR_UPDATE_EXIT_INSIDE=1 exec "$support/in-network-namespace.sh" "$0" "$@"
fi

case $form in
    jalv) bundle=$(cd "${2:?}" && pwd) ;; # jalv takes LV2_PATH as an absolute path
    standalone) app=${2:?} ;;
    *) echo "usage: update_exit.sh jalv LV2_BUNDLE_FOLDER | standalone APPLICATION"; exit 2 ;;
esac
uri="https://quor.invalid/plugins/vazad-zindler"
wait_limit=${QUOR_EXIT_WAIT:-12}
margin_ms=1500 # over the usual end, which varies by a few tenths of a second from run to run
delay=1.5      # from the click to the end: the request is under way and stuck by then

source "$exit_dir/../../scripts/standalone-session.sh"
session_start || exit 1
$session_jack || { echo "FAIL: the programs need a JACK server"; exit 1; }
unset no_proxy NO_PROXY all_proxy ALL_PROXY http_proxy HTTP_PROXY

# The atoms by which a window is asked to close, as a window manager would have made them: without
# them a JUCE window cannot be closed that way.
"$support/close_window.py" --hold-atoms >"$session_dir/atoms" 2>&1 &
session_pids+=($!)
for _ in $(seq 100); do [ -s "$session_dir/atoms" ] && break; sleep 0.05; done
grep -qx ready "$session_dir/atoms" || { echo "FAIL: the window protocol atoms could not be made"; exit 1; }

reports='corrupted|malloc\(\)|free\(\)|double free|AddressSanitizer|LeakSanitizer|Segmentation|Aborted'
reports+='|\*\*\* Leaked objects detected|\*\*\* Dangling pointer deletion|JUCE Assertion failure'
log=$session_dir/app.log
network_log=$session_dir/network.log
failures=0
declare -A bound_ms # by how the program is told to end: the usual end plus the margin
network_pid=""

# Rows: the network, how the program is told to end (TERM: SIGTERM; close: its window closed as a
# window manager's close button does) and a label. The first two rows ask for no check: their ends
# are the usual ones, from which the bounds of the rows told to end the same way come.
rows=(
    "none          TERM   no check"
    "none          close  no check, window closed"
    "closed-proxy  TERM   closed proxy"
    "silent-proxy  TERM   silent proxy"
    "silent-proxy  close  silent proxy, window closed"
    "silent-dns-1  TERM   1 silent name server"
    "silent-dns-3  TERM   3 silent name servers"
    "syn-drop      TERM   SYN dropped"
    "trickle       TERM   trickle"
)

# start_network NETWORK: starts the row's failing network and points the request at it.
start_network() {
    unset https_proxy HTTPS_PROXY
    network_pid=""
    : >"$network_log"
    case $1 in
        none) return 0 ;;
        closed-proxy) export https_proxy=http://127.0.0.1:9 HTTPS_PROXY=http://127.0.0.1:9; return 0 ;;
        silent-dns-*) "$support/failing_network.py" silent-dns "${1#silent-dns-}" >"$network_log" 2>&1 & ;;
        *) "$support/failing_network.py" "$1" >"$network_log" 2>&1 & ;;
    esac
    network_pid=$!
    session_pids+=("$network_pid")
    for _ in $(seq 100); do
        grep -q '^ready ' "$network_log" && break
        sleep 0.05
    done
    local address
    address=$(awk '/^ready / { print $2 }' "$network_log")
    [ -n "$address" ] || { echo "the failing network $1 did not start"; cat "$network_log"; return 1; }
    case $1 in
        silent-dns-*) ;;
        *) export https_proxy=http://$address HTTPS_PROXY=http://$address ;;
    esac
}

stop_network() {
    [ -n "$network_pid" ] || return 0
    stop_process "$network_pid"
    session_forget "$network_pid"
    network_pid=""
}

# request_seen NETWORK: the row's request reached the failing network (or, through the closed proxy,
# failed and brought up the dialog that says so).
request_seen() {
    case $1 in
        closed-proxy) session_mapped_window "Check for Updates" 20 >/dev/null ;;
        silent-proxy | trickle) grep -q '^request CONNECT api.github.com:443' "$network_log" ;;
        syn-drop) grep -q '^pending ' "$network_log" ;;
        silent-dns-*) grep -q '^query api.github.com$' "$network_log" ;;
    esac
}

# jalv_editor: the id of jalv's mapped plug-in editor, waiting up to 60 s: a JUCE window of the
# editor's width, 920, unnamed and marked with jalv's process id (a window manager's frame is
# unnamed too, but carries no process id).
jalv_editor() {
    local id
    for _ in $(seq 300); do
        for id in $(xdotool search --pid "$app_pid" 2>/dev/null); do
            xwininfo -id "$id" 2>/dev/null | awk '/Window id:/ { unnamed = /has no name/ } /Width:/ { w = $2 }
                /Map State:/ { viewable = $3 == "IsViewable" } END { exit !(unnamed && w == 920 && viewable) }' \
                && { echo "$id"; return 0; }
        done
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# top_level ID: the outermost of the window and its ancestors that takes WM_DELETE_WINDOW (jalv's
# own window, around the plug-in's editor).
top_level() {
    local id=$1 found=""
    while [ -n "$id" ]; do
        xprop -id "$id" WM_PROTOCOLS 2>/dev/null | grep -q WM_DELETE_WINDOW && found=$id
        id=$(xwininfo -children -id "$id" 2>/dev/null | awk '/Parent window id:/ { if (!/the root window/) print $4 }')
    done
    [ -n "$found" ] && echo "$found"
}

# launch ROW_NUMBER: starts the program; sets app_pid, editor_x, editor_y (the 920 x 738 editor's
# top-left corner on the screen) and close_target (the window to close).
launch() {
    : >"$log"
    if [ "$form" = jalv ]; then
        LV2_PATH=$(dirname "$bundle") jalv.gtk3 --jack-name "quor-exit-$$-$1" "$uri" >"$log" 2>&1 &
        app_pid=$!
        session_pids+=("$app_pid")
        local editor
        editor=$(jalv_editor) || { echo "no plug-in editor"; return 1; }
        sleep 0.5
        read -r editor_x editor_y _ <<<"$(session_geometry "$editor")"
        close_target=$(top_level "$editor") || { echo "no jalv window to close"; return 1; }
    else
        export HOME="$session_dir/home-$1"
        mkdir -p "$HOME"
        session_launch "$app" --pose zindler-02 || { echo "no window"; return 1; }
        session_wait_for_audio || { echo "no JACK output"; return 1; }
        sleep 0.5
        local wx wy ww wh
        read -r wx wy ww wh <<<"$(session_geometry "$app_window")"
        # The editor sits at the bottom of the window inside an equal border on the left, right
        # and bottom.
        local border=$(((ww - 920) / 2))
        editor_x=$((wx + border))
        editor_y=$((wy + wh - border - 738))
        close_target=$app_window
    fi
}

# ask_for_check: clicks "⋯" (28 x 26 at 882, 16 in the editor), then the menu's first item. A loaded
# machine can lose a click that comes while the editor is still being laid out: click again.
ask_for_check() {
    local menu="" mx my mw
    for _ in 1 2 3; do
        xdotool mousemove "$((editor_x + 896))" "$((editor_y + 29))" click 1
        menu=$(session_mapped_window menu 30) && break
    done
    [ -n "$menu" ] || { echo "the options menu did not open"; return 1; }
    read -r mx my mw _ <<<"$(session_geometry "$menu")"
    xdotool mousemove "$((mx + mw / 2))" "$((my + 14))"
    sleep 0.4 # a menu ignores a click that comes straight after it opened
    xdotool click 1
}

# end_program HOW: SIGTERM, or the window closed; sets end_ms (from then to the process's end, or
# empty when it still ran after wait_limit seconds and was killed) and status.
end_program() {
    local started=$EPOCHREALTIME
    if [ "$1" = TERM ]; then
        kill -TERM "$app_pid"
    else
        # Timed from the request on its way: the tool's own start (a Python interpreter, slow on a
        # loaded machine) is not the program's end.
        "$support/close_window.py" "$close_target"
        started=$EPOCHREALTIME
    fi
    end_ms=""
    while session_running "$app_pid"; do
        if (((${EPOCHREALTIME/./} - ${started/./}) / 1000000 >= wait_limit)); then
            kill -KILL "$app_pid"
            wait "$app_pid" 2>/dev/null
            session_forget "$app_pid"
            status=killed
            return
        fi
        sleep 0.02
    done
    end_ms=$(((${EPOCHREALTIME/./} - ${started/./}) / 1000))
    wait "$app_pid"
    status=$?
    session_forget "$app_pid"
}

# one_run N NETWORK HOW LABEL: 0 when the program ended as it must, 1 when it did not, 2 when the
# run could not get the request under way (it says nothing about the end).
one_run() {
    local n=$1 network=$2 how=$3 label=$4 verdict=0
    start_network "$network" || return 1
    launch "$n" || { stop_network; return 2; }
    if [ "$network" != none ]; then
        ask_for_check || { stop_network; return 2; }
        sleep "$delay"
        request_seen "$network" || { echo "the request did not reach the network"; stop_network; return 2; }
    fi

    end_program "$how"
    stop_network
    local told=SIGTERM
    [ "$how" = TERM ] || told="window closed"
    if [ -z "$end_ms" ]; then
        echo "FAIL [$label]: $form, $told: still running ${wait_limit} s later, killed"
        return 1
    fi
    local bound=${bound_ms[$how]:-}
    echo "[$label] $form, $told: ended after ${end_ms} ms, status $status${bound:+, bound ${bound} ms}"
    if [ -n "$bound" ] && [ "$end_ms" -gt "$bound" ]; then
        echo "FAIL [$label]: the end took longer than the usual end plus ${margin_ms} ms"
        verdict=1
    fi
    [ "$status" = 0 ] || { echo "FAIL [$label]: exit status $status"; tail -20 "$log"; verdict=1; }
    if grep -Eq "$reports" "$log"; then
        echo "FAIL [$label]: a heap, sanitizer or JUCE report"
        grep -E "$reports" "$log" | head -20
        verdict=1
    fi
    if [ "$form" = standalone ]; then
        local settings="$HOME/.config/Quor Vazad Zindler.settings" saved
        if [ -f "$settings" ]; then
            saved=$("$exit_dir/saved_session.py" "$settings" autoSweep)
            if ! { grep -qx "currentPreset=2" <<<"$saved" && grep -qx "autoSweep=1" <<<"$saved" \
                && grep -q "^windowX=" <<<"$saved"; }; then
                echo "FAIL [$label]: the settings do not hold the session: $(tr '\n' ' ' <<<"$saved")"
                verdict=1
            fi
        else
            echo "FAIL [$label]: no settings file"
            verdict=1
        fi
    fi
    if [ "$network" = none ] && [ -n "$end_ms" ]; then
        bound_ms[$how]=$((end_ms + margin_ms))
    fi
    return "$verdict"
}

n=0
for row in "${rows[@]}"; do
    read -r network how label <<<"$row"
    n=$((n + 1))
    if [[ $network == silent-dns-* ]] && [ -z "${QUOR_RESOLV_CONF:-}" ]; then
        echo "[$label] left out: no network namespace, so no name servers of the test's own"
        continue
    fi
    # A run that could not get the request under way (a click lost on a loaded machine) is run
    # again, twice at most; one that still cannot fails the test.
    for attempt in 1 2 3; do
        result=0
        one_run "$n" "$network" "$how" "$label" || result=$?
        [ "$result" -eq 2 ] || break
        echo "[$label] attempt $attempt did not get as far as the end"
        tail -20 "$log"
        session_running "$app_pid" && stop_process "$app_pid"
        wait "$app_pid" 2>/dev/null
        session_forget "$app_pid"
    done
    if [ "$result" -eq 2 ]; then
        echo "FAIL [$label]: no run got as far as the end"
        result=1
    fi
    [ "$result" -eq 0 ] || failures=$((failures + 1))
    if [ "$network" = none ] && [ -z "${bound_ms[$how]:-}" ]; then
        echo "FAIL: no usual end to measure the others by"
        exit 1
    fi
done

echo "$form update exits: ${#rows[@]} rows, $failures failed"
[ "$failures" -eq 0 ] || { echo "FAIL: the update check held or spoilt the $form's end"; exit 1; }
echo "The update check holds no end of the $form"
