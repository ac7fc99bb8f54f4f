#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with ctest under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

cd "${QUOR_BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)"
