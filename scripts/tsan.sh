#!/usr/bin/env bash
# Builds the shared-code library and the routing stress test with clang and ThreadSanitizer in
# build-tsan/ and runs the test: the audio thread against the message thread. Any data race report
# fails the run; a deadlock fails it through the time limit. Being a Debug build, it also runs the
# stress test and a short session (tests/exit/SessionExit.cpp) to their ends, which must come
# without JUCE's reports of leaked objects or failed assertions (tests/exit/clean_exit.sh), and the
# standalone application's quit on SIGTERM, SIGINT and SIGHUP (tests/exit/signal_quit.sh; on JACK,
# with one race inside JUCE's JACK device suppressed).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${QUOR_TSAN_BUILD_DIR:-build-tsan}

if [ ! -f "$build_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DQUOR_SANITIZE_THREAD=ON -DQUOR_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build_dir" --target routing_stress_tests restored_sweep_tests quor_session_exit QuorVazadZindler_Standalone

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
timeout 600 xvfb-run -a tests/exit/clean_exit.sh "$build_dir/tests/routing_stress_tests"
# Restores against the sweep's write-back on the audio thread.
timeout 600 xvfb-run -a tests/exit/clean_exit.sh "$build_dir/tests/restored_sweep_tests"
timeout 300 xvfb-run -a tests/exit/clean_exit.sh "$build_dir/tests/quor_session_exit"
TSAN_OPTIONS="$TSAN_OPTIONS suppressions=$PWD/tests/exit/jack-device.tsan-supp" timeout 300 \
    tests/exit/signal_quit.sh "$build_dir/QuorVazadZindler_artefacts/Debug/Standalone/Quor Vazad Zindler"
