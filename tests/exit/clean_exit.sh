#!/usr/bin/env bash
# Runs a program to its end and fails unless it exits with status 0 and without JUCE's Debug
# reports: objects still alive when JUCE's leak counters are destroyed, deletions of dangling
# pointers and failed assertions (Release builds print none of them). The output is shown either way.
#
# Usage: clean_exit.sh PROGRAM [ARGUMENTS...]
set -uo pipefail

log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$@" >"$log" 2>&1
status=$?
cat "$log"

name=$(basename "$1")
clean=true
if [ "$status" -ne 0 ]; then
    echo "FAIL: $name exited with status $status"
    clean=false
fi

reports='\*\*\* Leaked objects detected|\*\*\* Dangling pointer deletion|JUCE Assertion failure'
if grep -Eq "$reports" "$log"; then
    echo "FAIL: $name reported leaked objects or failed assertions:"
    grep -E "$reports" "$log" | sort | uniq -c
    clean=false
fi

$clean && echo "$name exited cleanly"
