# Shared set-up of the end-to-end scripts (sourced): a private dummy JACK server, a scratch folder,
# and clean-up of exactly the processes the script started.
set -euo pipefail

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$e2e_dir/../.." && pwd)
build_dir=${QUOR_BUILD_DIR:-$source_dir/build}
artefacts="$build_dir/QuorVazadZindler_artefacts/Release"
python=/usr/bin/python3 # Debian's, with numpy

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quor-e2e.XXXXXX")
started_groups=()

cleanup()
{
    local status=$?
    # Newest first, so clients go before the JACK server they use.
    local i group
    for ((i = ${#started_groups[@]} - 1; i >= 0; i--)); do
        group=${started_groups[$i]}
        kill -TERM -- "-$group" 2> /dev/null || continue
        for _ in $(seq 20); do
            kill -0 -- "-$group" 2> /dev/null || break
            sleep 0.25
        done
        kill -KILL -- "-$group" 2> /dev/null || true
    done
    rm -rf "$scratch"
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# Starts a command in its own process group (so clean-up reaches its children too), output to a log.
start_group()
{
    local log=$1
    shift
    setsid "$@" > "$log" 2>&1 &
    started_groups+=("$!")
    disown "$!"
}

# Runs a command to its end in its own process group, output to a log, and returns its exit status;
# a command still running after the given seconds is stopped and counts as failed.
run_group()
{
    local log=$1 seconds=$2
    shift 2
    setsid timeout "$seconds" "$@" > "$log" 2>&1 &
    local group=$!
    started_groups+=("$group")
    local status=0
    wait "$group" || status=$?
    return $status
}

source "$source_dir/scripts/private-jack.sh"

# The programs draw their notes from a fixed seed: every run plays the same notes and rests, so what
# the checks count does not depend on chance.
export QUOR_RANDOM_SEED=42

# A dummy JACK server under a free name of the pool; every JACK client of the script uses it.
start_jack()
{
    export JACK_NO_START_SERVER=1
    export JACK_NO_AUDIO_RESERVATION=1
    if ! quor_start_jack launch_jack; then
        cat "$scratch/jackd.log" >&2
        fail "the JACK server did not start"
    fi
}

# Synchronous mode with a long client time-out: on a busy machine a client late in a cycle is
# waited for, where the default mode would drop what it sent in that cycle (a note-off missing from
# the MIDI dump) or, after half a second, throw the client out.
launch_jack()
{
    start_group "$scratch/jackd.log" jackd -n "$1" -r --sync --timeout 5000 -d dummy -r 48000 -p 512
    quor_jack_pid=${started_groups[-1]}
}

# Waits until a JACK port with this exact name exists.
wait_for_port()
{
    local port=$1 seconds=${2:-30}
    for _ in $(seq $((seconds * 4))); do
        timeout 5 jack_lsp 2> /dev/null | grep -qxF "$port" && return 0
        sleep 0.25
    done
    timeout 5 jack_lsp >&2 || true
    fail "no JACK port $port after $seconds s"
}

# The command prefix that gives a GUI program a display: none when there is one, else Xvfb.
display_runner=()
if [ -z "${DISPLAY:-}" ]; then
    display_runner=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

# write_lv2_state DIR URI STATE: an LV2 state folder of the plug-in URI holding the state text that
# quor_state_writer printed, the way hosts save one (jalv -l DIR loads it).
write_lv2_state()
{
    local dir=$1 uri=$2 state=$3
    mkdir -p "$dir"
    cat > "$dir/manifest.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
<state.ttl> a pset:Preset ; lv2:appliesTo <$uri> ; rdfs:seeAlso <state.ttl> .
TTL
    cat > "$dir/state.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
<> a pset:Preset ; lv2:appliesTo <$uri> ;
    state:state [ <$uri:StateString> "$state" ] .
TTL
}
