#!/usr/bin/env bash
# The VST3 plug-in in Ardour 7, headless: ardour-vst3-scanner indexes the bundle, then ardour7-lua on
# the dummy backend builds a session with a MIDI track playing the plug-in and a MIDI tally behind
# it. The saved session gets a plug-in state of factory preset 0 ("Just an Arp") on the built-in
# "synth" in Free-Run tempo and is loaded again; six seconds exported from it must be sound with the
# preset's pitches (C D E G B), and the MIDI the plug-in sent meanwhile its notes on channel 1.
# usage: vst3-ardour.sh VST3-BUNDLE-FOLDER STATE-WRITER
source "$(dirname "$0")/e2e-common.sh"

bundle=${1:-"$artefacts/VST3/Quor Vazad Zindler.vst3"}
state_writer=${2:-"$build_dir/tests/quor_state_writer"}
ardour_lib=/usr/lib/ardour7
[ -d "$bundle/Contents" ] || fail "build the VST3 plug-in first: $bundle"
command -v ardour7-lua > /dev/null || fail "Ardour 7 is missing: run scripts/install-deps.sh"
bundle=$(cd "$bundle" && pwd)

# Ardour keeps its configuration, plug-in cache and Lua scripts in the home folder: a private one.
# A fresh configuration takes its VST3 search path from VST3_PATH.
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export VST3_PATH=$(dirname "$bundle")
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts"
cp "$e2e_dir/ardour-midi-tally.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"

# Ardour loads a VST3 plug-in only from its scanner's cache.
if ! run_group "$scratch/scan.log" 60 env LD_LIBRARY_PATH="$ardour_lib" "$ardour_lib/ardour-vst3-scanner" "$bundle" ||
        ! compgen -G "$XDG_CACHE_HOME/ardour7/vst/*.v3i" > /dev/null; then
    cat "$scratch/scan.log" >&2
    fail "ardour-vst3-scanner did not index $bundle"
fi

ardour_lua()
{
    local step=$1
    shift
    if ! run_group "$scratch/$step.log" 60 ardour7-lua "$e2e_dir/vst3-ardour.lua" "$step" "$@"; then
        cat "$scratch/$step.log" >&2
        fail "ardour7-lua: the $step step failed"
    fi
    grep "^vst3-ardour: " "$scratch/$step.log" || true
}

session="$scratch/session"
ardour_lua create "$session"

# The plug-in's state as Ardour keeps a VST3 state in the session file: a .vstpreset image whose
# one component chunk is the plug-in's own state block.
state=$("$state_writer" --plain-base64 --output synth tempoSource=1)
"$python" - "$session/quor.ardour" "$state" <<'PY' || fail "cannot put the state into the session"
import base64, re, struct, sys
path, state = sys.argv[1], base64.b64decode(sys.argv[2])
text = open(path).read()
found = re.search(r'<Processor [^>]*type="vst3".*?<chunk>([^<]*)</chunk>', text, re.S)
class_id = base64.b64decode(found.group(1))[8:40]
header = b"VST3" + struct.pack("<i", 1) + class_id + struct.pack("<q", 48 + len(state))
chunk_list = b"List" + struct.pack("<i", 1) + b"Comp" + struct.pack("<qq", 48, len(state))
image = base64.b64encode(header + state + chunk_list).decode()
open(path, "w").write(text[:found.start(1)] + image + text[found.end(1):])
PY

out="$scratch/out"
mkdir -p "$out"
ardour_lua export "$session" "$out"

"$python" "$e2e_dir/check_midi_dump.py" "$out/midi.txt" --pitch-classes 0,2,4,7,11 ||
    fail "the plug-in's MIDI output is not the preset's notes"
"$python" "$e2e_dir/check_recording.py" "$out/quor.wav" --pitch-classes 0,2,4,7,11 --min-seconds 5.5
