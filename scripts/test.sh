#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with ctest under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

# Sanitised builds in their own folders: the routing stress test under ThreadSanitizer and the
# state fuzzer for a bounded time. They run first so that ctest's summary closes the output.
scripts/tsan.sh
scripts/fuzz.sh "${QUOR_FUZZ_SECONDS:-30}"

# Five private JACK server names to share: ctest runs at most that many of the tests that take one.
resources=$PWD/tests/ctest-resources.json
cd "${QUOR_BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" \
    --resource-spec-file "$resources"
