#!/usr/bin/env bash
# Configures (once) and builds the given targets, or everything, in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${QUOR_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi

if [ $# -gt 0 ]; then
    targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "$build_dir" "${targets[@]}"
else
    cmake --build "$build_dir"
fi
