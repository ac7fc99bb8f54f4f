#!/usr/bin/env bash
# Installs the Debian packages the asset scripts need (listed in packages.txt).
# The build does not need them: it only embeds the committed files in resources/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
missing=()
for package in $(grep -v '^\s*#' "$here/packages.txt"); do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] \
        || missing+=("$package")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
command -v npm >/dev/null || { echo "make-font.sh needs npm (Node.js)" >&2; exit 1; }
