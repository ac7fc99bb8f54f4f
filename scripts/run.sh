#!/usr/bin/env bash
# Installs what is missing, builds the standalone application and starts it. Arguments are passed
# to the application (for example: --pose zindler-02). Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh QuorVazadZindler_Standalone

app="${QUOR_BUILD_DIR:-build}/QuorVazadZindler_artefacts/Release/Standalone/Quor Vazad Zindler"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
else
    echo "No display: running under Xvfb"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$app" "$@"
fi
