#!/usr/bin/env bash
# The LV2 plug-in in jalv on a dummy JACK server, with a state of factory preset 0 ("Just an Arp")
# on the built-in "synth" in Free-Run tempo. While the JACK transport rolls, its MIDI output
# (recorded with jack_midi_dump) must carry note-ons and note-offs on channel 1 of the preset's
# scale (C D E G B) and its audio must be sound with those pitches.
# usage: lv2-jalv.sh LV2-BUNDLE-FOLDER STATE-WRITER
source "$(dirname "$0")/e2e-common.sh"

bundle=${1:-"$artefacts/LV2/Quor Vazad Zindler.lv2"}
state_writer=${2:-"$build_dir/tests/quor_state_writer"}
uri="https://quor.invalid/plugins/vazad-zindler"
[ -f "$bundle/manifest.ttl" ] || fail "build the LV2 plug-in first: $bundle"

start_jack

# The plug-in's state as an LV2 state folder, the way hosts save it.
state_dir="$scratch/state"
write_lv2_state "$state_dir" "$uri" "$("$state_writer" --output synth tempoSource=1)"

client="quor-lv2-$$"
start_group "$scratch/jalv.log" env LV2_PATH="$(dirname "$bundle")" \
    bash -c 'sleep 3600 | exec jalv -x -n "$1" -l "$2" "$3"' _ "$client" "$state_dir" "$uri"
wait_for_port "$client:out"
wait_for_port "$client:audio_out_2"

dump="quor-dump-$$"
start_group "$scratch/midi.txt" stdbuf -oL jack_midi_dump "$dump"
wait_for_port "$dump:input"
jack_connect "$client:out" "$dump:input"

start_group "$scratch/capture.log" jack_capture --daemon -d 8 -p "$client:audio_out_1" -p "$client:audio_out_2" \
    "$scratch/lv2.wav"
capture_group=${started_groups[-1]}
printf 'play\nquit\n' | jack_transport > /dev/null

# The recorder stops by itself after its eight seconds.
for _ in $(seq 60); do
    kill -0 -- "-$capture_group" 2> /dev/null || break
    sleep 0.25
done
printf 'stop\nquit\n' | jack_transport > /dev/null

"$python" "$e2e_dir/check_midi_dump.py" "$scratch/midi.txt" --pitch-classes 0,2,4,7,11 ||
    { cat "$scratch/jalv.log" >&2; fail "the MIDI output is not the preset's notes"; }

"$python" "$e2e_dir/check_recording.py" "$scratch/lv2.wav" --pitch-classes 0,2,4,7,11 --min-seconds 7.5
