#!/usr/bin/env bash
# Builds the state fuzzer with clang, libFuzzer and AddressSanitizer in build-fuzz/ and runs it for
# a bounded time (seconds, default 30) from the committed seeds and regression inputs, with a fixed
# random seed unless QUOR_FUZZ_SEED names another, so a CI run is repeatable. Inputs that
# crash are written to build-fuzz/artifacts/; add them to the state tests as regression cases.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build_dir=${QUOR_FUZZ_BUILD_DIR:-build-fuzz}

if [ ! -f "$build_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DQUOR_BUILD_FUZZERS=ON -DQUOR_BUILD_TESTS=OFF -DQUOR_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build_dir" --target state_fuzzer

corpus="$build_dir/corpus"
mkdir -p "$corpus" "$build_dir/artifacts"
cp tests/fuzz/seeds/* "$corpus/"

# One worker, bounded time and memory; leaks of the long-lived JUCE objects are not the target.
"$build_dir/tests/fuzz/state_fuzzer" "$corpus" \
    -dict=tests/fuzz/state.dict -max_total_time="$seconds" -max_len=16384 -timeout=20 \
    -seed="${QUOR_FUZZ_SEED:-1}" \
    -rss_limit_mb=4096 -detect_leaks=0 -print_final_stats=1 \
    -artifact_prefix="$build_dir/artifacts/"
