#!/usr/bin/env bash
# Draws resources/logo.png: the product name set in Space Grotesk Medium
# (resources/fonts, made by make-font.sh) with a left-to-right violet-to-cyan
# gradient on a transparent 2113 x 512 canvas, the lettering as wide as the
# canvas allows and centred vertically.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-tools.sh"
resources="$here/../../resources"
font="$resources/fonts/SpaceGrotesk-Medium.ttf"
out="$resources/logo.png"
# The Debian ImageMagick; a "convert" earlier on PATH may be something else.
convert=/usr/bin/convert

name="Quor Vazad Zindler"
width=2113
height=512
margin=24               # left and right, around the lettering's ink
tracking=-0.02          # em; display sizes read better a little tighter
word_space=0.2          # em, a little narrower than the font's own space
violet="#7c3aed"
cyan="#06b6d4"

[ -f "$font" ] || { echo "missing $font: run make-font.sh first" >&2; exit 1; }
"$convert" -version | grep -q ImageMagick || { echo "$convert is not ImageMagick" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Lettering mask (white on black, antialiased), trimmed to its ink, sized so
# the ink is as wide as the available width.
lettering() {
    local pointsize=$1; shift
    "$convert" -background black -fill white -font "$font" -pointsize "$pointsize" \
        -kerning "$(awk "BEGIN { print $tracking * $pointsize }")" \
        -interword-spacing "$(awk "BEGIN { print $word_space * $pointsize }")" \
        label:"$name" -trim "$@"
}
ink_width_at() {
    lettering "$1" -format '%w' info:
}
reference=200
pointsize=$(( reference * (width - 2 * margin) / $(ink_width_at $reference) ))
while [ "$(ink_width_at $pointsize)" -gt $(( width - 2 * margin )) ]; do
    pointsize=$(( pointsize - 1 ))
done
lettering "$pointsize" +repage "$tmp/ink.png"
ink_w=$("$convert" "$tmp/ink.png" -format '%w' info:)
ink_h=$("$convert" "$tmp/ink.png" -format '%h' info:)

# Gradient spanning exactly the ink, so both end colours show in full.
"$convert" -size "${ink_h}x${ink_w}" gradient:"$cyan-$violet" -rotate 90 "$tmp/gradient.png"

"$convert" "$tmp/gradient.png" "$tmp/ink.png" -alpha off -compose CopyOpacity -composite \
    -compose Over -background none -gravity center -extent "${width}x${height}" \
    -depth 8 -strip -define png:exclude-chunks=date,time -define png:color-type=6 "$out"

size=$("$convert" "$out" -format '%wx%h' info:)
[ "$size" = "${width}x${height}" ] || { echo "logo is $size, want ${width}x${height}" >&2; exit 1; }
echo "$out: $size, lettering ${ink_w}x${ink_h} at ${pointsize} pt"
