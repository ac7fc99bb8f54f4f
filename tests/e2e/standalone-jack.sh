#!/usr/bin/env bash
# The standalone application with "--pose zindler-02" plays into a dummy JACK server; a few seconds
# recorded from its outputs must be sound that does not clip, holds no NaN and carries pitches of
# the preset's scales (Pentatonic Drift: C D E G A and C Eb F G Bb).
# usage: standalone-jack.sh [path of the standalone application]
source "$(dirname "$0")/e2e-common.sh"

app=${1:-"$artefacts/Standalone/Quor Vazad Zindler"}
[ -x "$app" ] || fail "build the standalone application first: $app"

start_jack

# A fresh home: the application keeps its settings there, and picks the only device type with
# devices, JACK.
mkdir -p "$scratch/home"
start_group "$scratch/app.log" env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
    "${display_runner[@]}" "$app" --pose zindler-02

wait_for_port "Quor Vazad Zindler:out_1"
wait_for_port "Quor Vazad Zindler:out_2"
sleep 1

if ! timeout 30 jack_capture --daemon -d 8 -p "Quor Vazad Zindler:out_1" -p "Quor Vazad Zindler:out_2" \
        "$scratch/standalone.wav"; then
    cat "$scratch/app.log" >&2
    fail "recording failed"
fi

"$python" "$e2e_dir/check_recording.py" "$scratch/standalone.wav" --pitch-classes 0,2,3,4,5,7,9,10 --min-seconds 7.5
