#!/usr/bin/python3
"""Makes resources/fonts/QuorSymbols.ttf, the face that draws what Space Grotesk lacks.

Source: DejaVu Sans Bold 2.37 from Debian's package fonts-dejavu-core (Bitstream
Vera and Arev licences; DejaVu's own changes are public domain).  The bold weight,
because its arrows and dots match the stroke of Space Grotesk Medium's own arrows
and ellipsis; the book weight's look thin beside them.  The font is cut down
to the characters of a few symbol blocks that DejaVu Sans has and Space Grotesk
does not, then fitted to Space Grotesk so that the program can draw the two as one
face: the same units per em and vertical metrics, every outline scaled so that the
capital heights match and moved so that the arrows sit on Space Grotesk's arrow
axis.  The licences require a modified font to drop the original names, so it is
renamed.  The licence text, taken from the font itself, goes beside it.

Run by hand (scripts/assets/make-symbol-font.sh installs the tools first); the build
only embeds the committed files.
"""

import pathlib
import sys

from fontTools import subset
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem

SOURCE = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
FONTS = pathlib.Path(__file__).resolve().parent.parent.parent / "resources" / "fonts"
PRIMARY = FONTS / "SpaceGrotesk-Medium.ttf"
OUTPUT = FONTS / "QuorSymbols.ttf"
LICENCE = FONTS / "LICENSE-DejaVu.txt"

FAMILY = "Quor Symbols"
STYLE = "Regular"

BLOCKS = [
    (0x2000, 0x206F),  # General Punctuation
    (0x2190, 0x21FF),  # Arrows
    (0x2200, 0x22FF),  # Mathematical Operators
    (0x2300, 0x23FF),  # Miscellaneous Technical
    (0x25A0, 0x25FF),  # Geometric Shapes
    (0x2669, 0x266F),  # music notes and signs
    (0x27F0, 0x27FF),  # Supplemental Arrows-A
]

# The program's own labels use these; the script fails rather than drop them.
REQUIRED = [0x22EF, 0x21BB, 0x21C4]


def glyph_bounds(font, char):
    glyphs = font.getGlyphSet()
    pen = BoundsPen(glyphs)
    glyphs[font.getBestCmap()[char]].draw(pen)
    return pen.bounds


def fit_transform(primary, source):
    """Scale and vertical shift, in the primary's units, from the source's units."""
    upem = primary["head"].unitsPerEm / source["head"].unitsPerEm
    cap_primary = glyph_bounds(primary, ord("H"))[3]
    cap_source = glyph_bounds(source, ord("H"))[3] * upem
    scale = cap_primary / cap_source

    def axis(font, factor):
        bounds = glyph_bounds(font, 0x2192)  # RIGHTWARDS ARROW
        return (bounds[1] + bounds[3]) * 0.5 * factor

    shift = axis(primary, 1.0) - axis(source, upem) * scale
    return scale, shift


def subset_font(source, characters):
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.glyph_names = False
    options.name_IDs = [0, 13, 14]
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "kern", "FFTM", "gasp"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=characters)
    subsetter.subset(source)


def transform_outlines(font, scale, shift):
    """Redraws every glyph scaled about the origin and shifted up; composites are flattened."""
    glyph_set = font.getGlyphSet()
    glyf, hmtx = font["glyf"], font["hmtx"]
    outlines = {}
    for name in font.getGlyphOrder():
        recording = DecomposingRecordingPen(glyph_set)
        glyph_set[name].draw(recording)
        pen = TTGlyphPen(None)
        recording.replay(TransformPen(pen, (scale, 0, 0, scale, 0, shift)))
        outlines[name] = pen.glyph()
    for name, glyph in outlines.items():
        glyph.recalcBounds(glyf)
        glyf[name] = glyph
        advance = round(hmtx[name][0] * scale)
        hmtx[name] = (advance, getattr(glyph, "xMin", 0))


def copy_vertical_metrics(primary, font):
    for table, fields in {
        "hhea": ["ascent", "descent", "lineGap"],
        "OS/2": ["sTypoAscender", "sTypoDescender", "sTypoLineGap", "usWinAscent", "usWinDescent"],
    }.items():
        for field in fields:
            setattr(font[table], field, getattr(primary[table], field))


def rename(font, version):
    names = font["name"]
    for name_id, text in {
        1: FAMILY,
        2: STYLE,
        3: f"{FAMILY} {STYLE}; subset of DejaVu Sans Bold {version}",
        4: f"{FAMILY} {STYLE}",
        5: f"Version {version}",
        6: FAMILY.replace(" ", "") + "-" + STYLE,
    }.items():
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)


def main():
    primary = TTFont(PRIMARY)
    # The source's timestamp is kept, so the same inputs make the same file.
    source = TTFont(SOURCE, recalcTimestamp=False)
    covered = set(primary.getBestCmap())
    available = source.getBestCmap()
    characters = [c for first, last in BLOCKS for c in range(first, last + 1)
                  if c in available and c not in covered]
    missing = [f"U+{c:04X}" for c in REQUIRED if c not in characters]
    if missing:
        sys.exit(f"DejaVu Sans Bold lacks or Space Grotesk has: {', '.join(missing)}")

    version = source["head"].fontRevision
    copyright_notice = source["name"].getDebugName(0).strip()
    licence = source["name"].getDebugName(13).strip()
    if "Bitstream" not in licence or "Arev" not in licence:
        sys.exit("the source font's licence text is not the expected one")

    scale, shift = fit_transform(primary, source)
    subset_font(source, characters)
    scale_upem(source, primary["head"].unitsPerEm)
    transform_outlines(source, scale, shift)
    copy_vertical_metrics(primary, source)
    rename(source, f"{version:.2f}")
    source.save(OUTPUT)

    LICENCE.write_text(
        f"{OUTPUT.name} is a modified subset of DejaVu Sans Bold {version:.2f} (Debian package\n"
        "fonts-dejavu-core): a few symbol blocks, rescaled, and renamed as the licences\n"
        "below require. Made by scripts/assets/make-symbol-font.sh.\n\n"
        f"{copyright_notice}\n\n{licence}\n")

    print(f"{OUTPUT.name}: {len(characters)} characters, {OUTPUT.stat().st_size} bytes, "
          f"scale {scale:.4f}, shift {shift:+.1f} units")


if __name__ == "__main__":
    main()
