#include <cmath>

#include <gtest/gtest.h>

#include <BinaryData.h>

#include "look/RenderHelpers.h"
#include "ui/FontCoverage.h"
#include "ui/Fonts.h"
#include "ui/HardwareLookAndFeel.h"
#include "ui/Palette.h"
#include "ui/TypefaceWithFallback.h"

namespace
{
using Chars = std::vector<juce::juce_wchar>;

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// The editor's texts that need the symbol face, and one that Space Grotesk draws alone.
const auto kEllipsis = utf8 ("\xe2\x8b\xaf");        // options button
const auto kLoopArrow = utf8 ("\xe2\x86\xbb");       // in "A -> B" with a loop
const auto kSwapArrows = utf8 ("\xe2\x87\x84");      // "A <-> B" back and forth
const auto kRightArrow = utf8 ("\xe2\x86\x92");      // Space Grotesk's own

struct Resource
{
    const char* data = nullptr;
    int size = 0;
};

Resource resource (const char* name)
{
    Resource r;
    r.data = BinaryData::getNamedResource (name, r.size);
    return r;
}

Chars mapped (const Resource& r) { return ui::getMappedCharacters (r.data, (std::size_t) r.size); }

bool has (const Chars& chars, juce::juce_wchar c) { return std::binary_search (chars.begin(), chars.end(), c); }

//==============================================================================
// A font file holding only a character map, built byte by byte.
struct FontBytes
{
    std::vector<std::uint8_t> bytes;

    void u16 (std::uint32_t v) { bytes.push_back ((std::uint8_t) (v >> 8)); bytes.push_back ((std::uint8_t) v); }
    void u32 (std::uint32_t v) { u16 (v >> 16); u16 (v & 0xffff); }
};

// Format 4: 'A'..'C' by delta (glyphs 1..3); U+2190..U+2192 through the glyph array, the middle one
// glyph 0; 'a' by a delta that lands on glyph 0; the closing 0xFFFF segment.
std::vector<std::uint8_t> format4Table()
{
    FontBytes t;
    const int segments = 4;
    t.u16 (4); t.u16 (0); t.u16 (0); t.u16 (segments * 2); t.u16 (0); t.u16 (0); t.u16 (0);
    for (std::uint32_t end : { 0x43u, 0x61u, 0x2192u, 0xffffu }) t.u16 (end);
    t.u16 (0);
    for (std::uint32_t start : { 0x41u, 0x61u, 0x2190u, 0xffffu }) t.u16 (start);
    for (std::uint32_t delta : { 0x10000u - 0x40u, 0x10000u - 0x61u, 0u, 1u }) t.u16 (delta);
    // The third segment's entry is 4 bytes before the array (its own entry and the fourth's).
    for (std::uint32_t rangeOffset : { 0u, 0u, 4u, 0u }) t.u16 (rangeOffset);
    for (std::uint32_t glyph : { 5u, 0u, 7u }) t.u16 (glyph);
    return t.bytes;
}

std::vector<std::uint8_t> format12Table (std::vector<std::array<std::uint32_t, 3>> groups)
{
    FontBytes t;
    t.u16 (12); t.u16 (0); t.u32 (16 + 12 * (std::uint32_t) groups.size()); t.u32 (0); t.u32 ((std::uint32_t) groups.size());
    for (const auto& [start, end, glyph] : groups)
    {
        t.u32 (start); t.u32 (end); t.u32 (glyph);
    }
    return t.bytes;
}

// Subtables as (platform, encoding, table bytes).
std::vector<std::uint8_t> fontWithCmap (const std::vector<std::tuple<int, int, std::vector<std::uint8_t>>>& subtables)
{
    FontBytes cmap;
    cmap.u16 (0);
    cmap.u16 ((std::uint32_t) subtables.size());
    std::uint32_t offset = 4 + 8 * (std::uint32_t) subtables.size();
    for (const auto& [platform, encoding, table] : subtables)
    {
        cmap.u16 ((std::uint32_t) platform); cmap.u16 ((std::uint32_t) encoding); cmap.u32 (offset);
        offset += (std::uint32_t) table.size();
    }
    for (const auto& subtable : subtables)
        cmap.bytes.insert (cmap.bytes.end(), std::get<2> (subtable).begin(), std::get<2> (subtable).end());

    FontBytes font;
    font.u32 (0x00010000); font.u16 (1); font.u16 (16); font.u16 (0); font.u16 (0);
    font.u32 (0x636d6170); font.u32 (0); font.u32 (12 + 16); font.u32 ((std::uint32_t) cmap.bytes.size());
    font.bytes.insert (font.bytes.end(), cmap.bytes.begin(), cmap.bytes.end());
    return font.bytes;
}

Chars read (const std::vector<std::uint8_t>& font) { return ui::getMappedCharacters (font.data(), font.size()); }

TEST (FontCoverage, ReadsFormat4SegmentsByDeltaAndByGlyphArrayLeavingOutGlyphZero)
{
    EXPECT_EQ (read (fontWithCmap ({ { 3, 1, format4Table() } })), (Chars { 'A', 'B', 'C', 0x2190, 0x2192 }));
    EXPECT_EQ (read (fontWithCmap ({ { 0, 3, format4Table() } })), (Chars { 'A', 'B', 'C', 0x2190, 0x2192 }));
}

TEST (FontCoverage, PrefersAFullRangeFormat12MapAndSkipsNonUnicodeSubtables)
{
    const auto format12 = format12Table ({ { 0x1f600, 0x1f601, 3 }, { 0x20, 0x20, 0 } });
    EXPECT_EQ (read (fontWithCmap ({ { 3, 1, format4Table() }, { 3, 10, format12 } })), (Chars { 0x1f600, 0x1f601 }));
    // Windows symbol encoding (0) and Macintosh (1) maps are not Unicode.
    EXPECT_TRUE (read (fontWithCmap ({ { 3, 0, format4Table() }, { 1, 0, format12 } })).empty());
}

TEST (FontCoverage, DamagedOrForeignDataReadsAsNoCharacters)
{
    const auto font = fontWithCmap ({ { 3, 1, format4Table() } });
    for (std::size_t length = 0; length < font.size(); ++length)
        EXPECT_TRUE (ui::getMappedCharacters (font.data(), length).empty()) << "cut to " << length << " bytes";

    EXPECT_TRUE (ui::getMappedCharacters (nullptr, 100).empty());
    const std::string text = "not a font at all, only some text that is long enough";
    EXPECT_TRUE (ui::getMappedCharacters (text.data(), text.size()).empty());

    const std::vector<std::array<std::uint32_t, 3>> badGroups[] = {
        { { 0x110000, 0x110001, 1 } },             // beyond Unicode
        { { 0x50, 0x40, 1 } },                     // backwards
        { { 0, 0x10ffff, 1 }, { 0, 0x10ffff, 1 } } // overlapping without end
    };
    for (const auto& groups : badGroups)
        EXPECT_TRUE (read (fontWithCmap ({ { 3, 10, format12Table (groups) } })).empty());
}

TEST (FontCoverage, TheSymbolFaceHoldsWhatSpaceGroteskLacks)
{
    const auto primary = mapped (resource ("SpaceGroteskMedium_ttf"));
    const auto symbols = mapped (resource ("QuorSymbols_ttf"));
    ASSERT_FALSE (symbols.empty());
    // Bold text falls back to the same symbol face, so the Bold weight must lack the same characters.
    EXPECT_EQ (mapped (resource ("SpaceGroteskBold_ttf")), primary);
    for (juce::juce_wchar c : { juce::juce_wchar ('A'), juce::juce_wchar ('z'), juce::juce_wchar ('0'), juce::juce_wchar (0x2192), juce::juce_wchar (0x2194) })
        EXPECT_TRUE (has (primary, c)) << std::hex << (int) c;
    for (auto text : { kEllipsis, kLoopArrow, kSwapArrows })
    {
        EXPECT_FALSE (has (primary, text[0])) << text;
        EXPECT_TRUE (has (symbols, text[0])) << text;
    }
    // No character in both: the symbol face only fills gaps.
    for (auto c : symbols)
        EXPECT_FALSE (has (primary, c)) << std::hex << (int) c;
}

//==============================================================================
juce::Path outline (const juce::Font& font, const juce::String& character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (character, glyphs, offsets);
    juce::Path path;
    if (glyphs.size() == 1)
        font.getTypefacePtr()->getOutlineForGlyph (glyphs[0], path);
    return path;
}

struct InstalledLook : testing::Test
{
    InstalledLook()
    {
        ui::installHardwareLookAndFeel();
        const auto r = resource ("SpaceGroteskMedium_ttf");
        bare = juce::Font (juce::Typeface::createSystemTypefaceFor (r.data, (size_t) r.size)).withHeight (20.0f);
    }

    juce::Font font { 20.0f };   // as every font from a height
    juce::Font bare;              // Space Grotesk alone
};

TEST_F (InstalledLook, SymbolsHaveTheirOwnGlyphsNotTheMissingGlyphBox)
{
    const auto box = outline (bare, kEllipsis).getBounds();
    ASSERT_FALSE (box.isEmpty()) << "Space Grotesk alone draws a box for the ellipsis";
    EXPECT_EQ (outline (font, utf8 ("\xee\x80\x80")).getBounds(), box) << "a character no face has keeps the box";

    for (auto symbol : { kEllipsis, kLoopArrow, kSwapArrows })
    {
        const auto bounds = outline (font, symbol).getBounds();
        EXPECT_FALSE (bounds.isEmpty()) << symbol;
        EXPECT_NE (bounds, box) << symbol;
    }
}

TEST_F (InstalledLook, LettersAndSpaceGrotesksOwnArrowAreUnchanged)
{
    EXPECT_EQ (font.getTypefacePtr()->getName(), "Space Grotesk");
    for (auto character : { "A", "g", "0", "\xe2\x86\x92", "\xe2\x86\x94" })
        EXPECT_EQ (outline (font, utf8 (character)).getBounds(), outline (bare, utf8 (character)).getBounds()) << character;

    auto text = [] (const juce::Font& f, const juce::String& s) {
        return lookTest::render (160, 40, [&] (juce::Graphics& g) {
            g.setColour (ui::kWhite);
            g.setFont (f);
            g.drawText (s, 0, 0, 160, 40, juce::Justification::centred);
        });
    };
    const auto plain = utf8 ("AUTO-SWEEP \xe2\x86\x92");
    EXPECT_TRUE (lookTest::samePixels (text (font, plain), text (bare, plain)));
}

TEST_F (InstalledLook, MixedTextIsLaidOutRunByRun)
{
    // "A ⇄ B": Space Grotesk's "A ", the symbol, then " B", end to end.
    const auto label = "A " + kSwapArrows + " B";
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (label, glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 5);
    ASSERT_EQ (offsets.size(), 6);

    const float head = font.getStringWidthFloat ("A "), symbol = font.getStringWidthFloat (kSwapArrows);
    EXPECT_NEAR (offsets[2], head, 0.01f);
    EXPECT_NEAR (offsets[3], head + symbol, 0.01f);
    EXPECT_NEAR (offsets[5], head + symbol + font.getStringWidthFloat (" B"), 0.01f);
    EXPECT_NEAR (font.getStringWidthFloat (label), offsets[5], 0.01f);
    EXPECT_GT (symbol, font.getHeight() * 0.5f);
    EXPECT_EQ (outline (font, "B").getBounds(), outline (bare, "B").getBounds());
}

TEST_F (InstalledLook, SymbolsSitOnTheArrowAxisAtLetterSize)
{
    // Paths are in font-height units, y down, baseline 0.
    const auto capHeight = -outline (font, "H").getBounds().getY();
    const auto arrow = outline (font, kRightArrow).getBounds();
    for (auto symbol : { kEllipsis, kLoopArrow, kSwapArrows })
    {
        // The loop arrow is drawn a little higher, standing near the baseline.
        const auto bounds = outline (font, symbol).getBounds();
        EXPECT_NEAR (bounds.getCentreY(), arrow.getCentreY(), 0.1f * capHeight) << symbol;
        EXPECT_LT (bounds.getHeight(), 1.05f * capHeight) << symbol;
    }
    EXPECT_GT (outline (font, kLoopArrow).getBounds().getHeight(), 0.7f * capHeight);

    // The symbol face shares Space Grotesk's vertical metrics, so its outlines need no rescaling.
    const auto r = resource ("QuorSymbols_ttf");
    const auto symbols = juce::Typeface::createSystemTypefaceFor (r.data, (size_t) r.size);
    ASSERT_NE (symbols, nullptr);
    EXPECT_NEAR (symbols->getAscent(), bare.getTypefacePtr()->getAscent(), 1.0e-4f);
}

TEST_F (InstalledLook, EditorLabelsDrawInkWhereEachSymbolIs)
{
    auto countInk = [] (const juce::Image& image, juce::Rectangle<int> area) {
        int ink = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return ink;
    };
    const auto large = font.withHeight (30.0f);

    for (const auto& [label, symbolIndex] : { std::pair { kEllipsis, 0 }, { "A " + kRightArrow + " B " + kLoopArrow, 6 },
                                              { "A " + kSwapArrows + " B", 2 } })
    {
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (large, label, 10.0f, 30.0f);
        const auto image = lookTest::render (200, 40, [&] (juce::Graphics& g) {
            g.setColour (ui::kWhite);
            arrangement.draw (g);
        });
        const auto& glyph = arrangement.getGlyph (symbolIndex);
        const auto cell = glyph.getBounds().toNearestInt();
        const int ink = countInk (image, cell);
        EXPECT_GT (ink, 8) << label;

        // The missing-glyph box Space Grotesk draws alone is another shape.
        juce::GlyphArrangement boxed;
        boxed.addLineOfText (bare.withHeight (large.getHeight()), label, 10.0f, 30.0f);
        const auto boxImage = lookTest::render (200, 40, [&] (juce::Graphics& g) {
            g.setColour (ui::kWhite);
            boxed.draw (g);
        });
        EXPECT_FALSE (lookTest::samePixels (image, boxImage)) << label;
    }
}
//==============================================================================
// Bold and italic: the typeface's Bold weight and a slanted face stand in for what JUCE 7 would draw
// as the plain regular glyphs.
juce::Image drawn (const juce::Font& f, const juce::String& text)
{
    const int height = (int) std::ceil (f.getHeight() * 1.6f);
    return lookTest::render ((int) std::ceil (ui::getStringWidth (f, text) + f.getHeight()), height, [&] (juce::Graphics& g) {
        g.setColour (ui::kWhite);
        g.setFont (f);
        g.drawText (text, 0, 0, g.getClipBounds().getWidth(), height, juce::Justification::centred, false);
    });
}

TEST_F (InstalledLook, BoldTextHasAtLeastFifteenPercentMoreInk)
{
    // Texts the editor draws bold, at their heights, symbols from the fallback face included.
    const std::pair<juce::String, float> texts[] = {
        { "OUT", 9.0f },       { "HISTORY", 11.0f },   { "BAR 2", 12.0f }, { "SWEEP DURATION", 10.5f },
        { "62.5%", 17.0f },    { "E4 A#5 (1/8)", 17.0f }, { "C#4", 30.0f }, { "AUTO-SWEEP " + kSwapArrows + " " + kEllipsis, 15.0f },
    };
    for (const auto& [text, height] : texts)
    {
        const double regular = lookTest::ink (drawn (ui::makeFont (height), text));
        const double bold = lookTest::ink (drawn (ui::makeFont (height, true), text));
        EXPECT_GE (bold, 1.15 * regular) << text << " at " << height;
    }

    // JUCE's own components ask for bold by style flag (tooltips) or style name: the same face.
    const auto boldFace = ui::makeFont (13.0f, true).getTypefacePtr();
    EXPECT_NE (boldFace, font.getTypefacePtr());
    EXPECT_EQ (juce::Font (13.0f, juce::Font::bold).getTypefacePtr(), boldFace);
    EXPECT_EQ (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 13.0f).getTypefacePtr(), boldFace);
    EXPECT_EQ (boldFace->getName(), "Space Grotesk");
}

TEST_F (InstalledLook, BoldTextDrawsTheSymbolFaceToo)
{
    const auto bold = ui::makeFont (20.0f, true);
    const auto box = outline (bare, kEllipsis).getBounds();
    for (auto symbol : { kEllipsis, kLoopArrow, kSwapArrows })
    {
        // The symbol face is cut from a bold face already: bold text draws its glyphs, a touch wider.
        const auto boldBounds = outline (bold, symbol).getBounds(), regularBounds = outline (font, symbol).getBounds();
        EXPECT_EQ (boldBounds.withWidth (regularBounds.getWidth()), regularBounds) << symbol;
        EXPECT_NEAR (boldBounds.getWidth(), regularBounds.getWidth() + ui::boldEmbolden, 1.0e-4f) << symbol;
        EXPECT_NE (boldBounds, box) << symbol;
    }
    EXPECT_NE (outline (bold, "H").getBounds(), outline (font, "H").getBounds());
}

TEST_F (InstalledLook, ItalicTextLeansRightWithTheUprightAdvances)
{
    for (const juce::String text : { "HIIH", "rest 1/8" })
        for (bool bold : { false, true })
            for (float height : { 20.0f, 40.0f })
            {
                const auto upright = ui::makeFont (height, bold);
                const auto italic = upright.italicised();
                const auto what = text + (bold ? " bold " : " ") + juce::String (height);
                const auto straight = drawn (upright, text), slanted = drawn (italic, text);

                // The top rows' ink lies right of the bottom rows', by about a twentieth of the height
                // more than upright (the slant across the distance between the two halves' ink).
                EXPECT_GT (lookTest::inkLean (slanted), lookTest::inkLean (straight) + 0.04 * height) << what;
                if (text == "HIIH")
                {
                    EXPECT_NEAR (lookTest::inkLean (straight), 0.0, 0.5) << what;
                    EXPECT_GT (lookTest::inkLean (slanted), 0.04 * height) << what;
                }

                // Slanting moves ink but adds none, and keeps the advances so layouts do not change.
                EXPECT_NEAR (lookTest::ink (slanted), lookTest::ink (straight), 0.05 * lookTest::ink (straight)) << what;
                EXPECT_FLOAT_EQ (ui::getStringWidth (italic, text), ui::getStringWidth (upright, text)) << what;
                EXPECT_EQ (italic.getTypefacePtr()->getName(), "Space Grotesk");
            }
}
} // namespace
