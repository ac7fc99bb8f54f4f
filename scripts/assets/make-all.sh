#!/usr/bin/env bash
# Remakes every embedded asset in resources/ (run by hand, as root; commit the result).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/make-font.sh"
"$here/make-symbol-font.sh"
"$here/make-logo.sh"
"$here/make-piano.sh"
