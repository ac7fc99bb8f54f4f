# Private dummy JACK servers for the project's scripts (sourced, not run).
#
# JACK keeps a server's entry in its shared registry when the server dies without unregistering
# (killed, or its script stopped by a time-out), and frees such an entry only when a server of the
# same name starts again; the registry holds eight. So the scripts take names from this small fixed
# pool, never a new name per run: every run reclaims what an earlier, killed run left behind.
quor_jack_names=(quor-jack-1 quor-jack-2 quor-jack-3 quor-jack-4 quor-jack-5)

# quor_jack_answers NAME: true when a JACK server runs under that name. A server that is starting or
# going away can leave a client waiting: give up on it after five seconds.
quor_jack_answers() {
    JACK_DEFAULT_SERVER=$1 JACK_NO_START_SERVER=1 timeout 5 jack_lsp >/dev/null 2>&1
}

# quor_jack_owns NAME PID: the JACK server listening under NAME is the process PID (its socket in
# /dev/shm is one of PID's open files).
quor_jack_owns() {
    local inode
    for inode in $(awk -v path="/jack_$1_" 'index($8, path) { print $7 }' /proc/net/unix 2>/dev/null); do
        ls -l "/proc/$2/fd" 2>/dev/null | grep -qF "socket:[$inode]" && return 0
    done
    return 1
}

# quor_jack_started NAME PID: waits up to 15 s for the server started as PID to answer under NAME;
# false when PID ended first, or when the server answering is another's (one that started under
# that name at the same moment, by a run that takes no lock).
quor_jack_started() {
    local name=$1 pid=$2
    for _ in $(seq 60); do
        kill -0 "$pid" 2>/dev/null || return 1
        quor_jack_answers "$name" && quor_jack_owns "$name" "$pid" && return 0
        sleep 0.25
    done
    return 1
}

# quor_start_jack LAUNCHER: takes a free name of the pool, calls LAUNCHER NAME, which starts jackd
# under that name in the background and sets quor_jack_pid (each caller tracks its processes its own
# way), and exports JACK_DEFAULT_SERVER once that server answers. A run holds its name's lock file
# from before the start until the run ends (the server inherits it), so two runs starting at the
# same moment never take the same name, and none mistakes the other's server for its own. A name
# whose server answers without its lock held (left by a killed run) is passed over. When other runs
# on the machine hold every name it waits for one, up to QUOR_JACK_WAIT seconds (60) in all.
# False when no server came up.
quor_start_jack() {
    local launcher=$1 name lock deadline=$((SECONDS + ${QUOR_JACK_WAIT:-60}))
    while ((SECONDS < deadline)); do
        for name in "${quor_jack_names[@]}"; do
            ((SECONDS < deadline)) || break
            exec {lock}>>"/tmp/$name.$UID.lock" || continue
            if flock -n "$lock" && ! quor_jack_answers "$name"; then
                "$launcher" "$name"
                if quor_jack_started "$name" "$quor_jack_pid"; then
                    export JACK_DEFAULT_SERVER=$name
                    return 0
                fi
            fi
            exec {lock}>&-
        done
        sleep 1
    done
    return 1
}
