#!/usr/bin/env bash
# Renders resources/piano/*.ogg from the grand piano of Debian's MuseScore General
# SoundFont, then checks pitch and layers (see make_piano.py and check_piano.py).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-tools.sh"
exec /usr/bin/python3 "$here/make_piano.py"
