#!/usr/bin/env bash
# The LV2 plug-in in jalv as a user first meets it: default settings (tempo from the host, factory
# preset 0 "Just an Arp", MIDI to the host) on a rolling JACK transport that jack_transport drives
# as timebase master at 120 BPM. jalv passes the host's frame, speed and tempo but no beat position.
# - In 5 s the MIDI output (jack_midi_dump) must carry at least 15 note-ons on channel 1 of the
#   preset's scale (C D E G B), each ended by its note-off.
# - The parameter values jalv shows (the bundle's defaults, then every value the plug-in sends it,
#   as jalv -d dumps them) must be the plug-in's own, with the right labels: after instantiation,
#   and after restoring a state.
# jalv's GTK front end with its generic controls is used: the console front end of jalv 1.6 passes
# no message from the plug-in on and prints no parameter values.
# usage: lv2-jalv-host.sh LV2-BUNDLE-FOLDER STATE-WRITER
source "$(dirname "$0")/e2e-common.sh"

bundle=${1:-"$artefacts/LV2/Quor Vazad Zindler.lv2"}
state_writer=${2:-"$build_dir/tests/quor_state_writer"}
uri="https://quor.invalid/plugins/vazad-zindler"
[ -f "$bundle/dsp.ttl" ] || fail "build the LV2 plug-in first: $bundle"

start_jack

# Starts jalv as JACK client $1 with the remaining arguments; its output (and dump) goes to $1.log.
start_jalv()
{
    local client=$1
    shift
    start_group "$scratch/$client.log" env LV2_PATH="$(dirname "$bundle")" \
        "${display_runner[@]}" stdbuf -oL jalv.gtk3 -g -d -x --jack-name "$client" "$@" "$uri"
    wait_for_port "$client:out"
}

# Compares what jalv shows with the plug-in's values for the given state-writer arguments.
check_host_view()
{
    local client=$1
    shift
    "$state_writer" --values "$@" > "$scratch/$client.values"
    "$python" "$e2e_dir/check_lv2_host_view.py" "$bundle/dsp.ttl" "$scratch/$client.log" "$scratch/$client.values" ||
        fail "jalv ($client) does not show the plug-in's parameter values"
}

# 1. Default settings on the tempo-mastered transport.
client="quor-host-$$"
start_jalv "$client"

dump="quor-dump-$$"
start_group "$scratch/midi.txt" stdbuf -oL jack_midi_dump "$dump"
wait_for_port "$dump:input"
jack_connect "$client:out" "$dump:input"

mkfifo "$scratch/transport.in"
start_group "$scratch/transport.log" bash -c 'exec jack_transport < "$1"' _ "$scratch/transport.in"
exec {transport}> "$scratch/transport.in"
printf 'master\ntempo 120\nplay\n' >&"$transport"
sleep 5
printf 'stop\n' >&"$transport"
sleep 0.5 # the note-off of the last note comes with the stop

grep -q 'time:beatsPerMinute "120' "$scratch/$client.log" || echo "note: jalv gave the plug-in no tempo of 120 BPM"
grep -q 'time:beat ' "$scratch/$client.log" && echo "note: jalv gave the plug-in a beat position"

"$python" "$e2e_dir/check_midi_dump.py" "$scratch/midi.txt" --pitch-classes 0,2,4,7,11 --min-notes 15 --notes-ended ||
    { cat "$scratch/$client.log" >&2; fail "the MIDI output in default settings is not the preset's notes"; }

check_host_view "$client"

# 2. A restored state: jalv must be told of every value that differs from the starting ones.
changes=(aRoot=5 aNote5=1 aRest4=0 bRoot=11 intervalSync=5 morphDurBars=5 morphCurve=2 tempoSource=1 synthVol=-6)
state_dir="$scratch/state"
write_lv2_state "$state_dir" "$uri" "$("$state_writer" "${changes[@]}")"

restored="quor-restored-$$"
start_jalv "$restored" -l "$state_dir"
sleep 2 # the plug-in reports the restored values from its first blocks on
check_host_view "$restored" "${changes[@]}"
