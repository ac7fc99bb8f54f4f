#!/usr/bin/env bash
# Copies Space Grotesk Medium and Bold (SIL Open Font License 1.1) and their licence from the
# npm package @expo-google-fonts/space-grotesk into resources/fonts/. Medium is the text face;
# Bold is its bold weight (the family has no italic: the program slants Medium or Bold instead).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-tools.sh"
out="$here/../../resources/fonts"
package="@expo-google-fonts/space-grotesk@0.4.1"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent "$package" >/dev/null && tar xzf ./*.tgz)

mkdir -p "$out"
cp "$tmp/package/500Medium/SpaceGrotesk_500Medium.ttf" "$out/SpaceGrotesk-Medium.ttf"
cp "$tmp/package/700Bold/SpaceGrotesk_700Bold.ttf" "$out/SpaceGrotesk-Bold.ttf"
cp "$tmp/package/LICENSE_FONT" "$out/OFL.txt"
grep -q "SIL Open Font License" "$out/OFL.txt"
sha256sum "$out/SpaceGrotesk-Medium.ttf" "$out/SpaceGrotesk-Bold.ttf"
