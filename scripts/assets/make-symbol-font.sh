#!/usr/bin/env bash
# Makes resources/fonts/QuorSymbols.ttf and its licence from Debian's DejaVu Sans Bold:
# the symbols Space Grotesk lacks, fitted to Space Grotesk (see make_symbol_font.py).
# Run after make-font.sh: it reads Space Grotesk to find what is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-tools.sh"
exec /usr/bin/python3 "$here/make_symbol_font.py"
