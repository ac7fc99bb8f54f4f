/*
 * Draws text with two typefaces as though they were one. A character goes to the fallback only
 * when the fallback is set, the primary's sorted list lacks the character and the fallback's list
 * has it. Text needing no fallback character is measured and laid out by the primary alone.
 * Otherwise the text is split into runs by face, and each run is laid out by its own face and
 * placed where the last run ended. Fallback glyph numbers are shifted up by fallbackGlyphBase, so
 * the outline and edge-table calls can route each number back to its face.
 */
#include "ui/TypefaceWithFallback.h"

#include <algorithm>

namespace ui
{
namespace
{
bool contains (const std::vector<juce::juce_wchar>& sorted, juce::juce_wchar c)
{
    // binary_search needs the list sorted ascending; an unsorted list gives wrong answers without
    // any error.
    return std::binary_search (sorted.begin(), sorted.end(), c);
}
} // namespace

TypefaceWithFallback::TypefaceWithFallback (juce::Typeface::Ptr primaryFace, std::vector<juce::juce_wchar> primaryChars,
                                            juce::Typeface::Ptr fallbackFace, std::vector<juce::juce_wchar> fallbackChars)
    : DelegatingTypeface (std::move (primaryFace)),
      fallback (std::move (fallbackFace)),
      primaryCharacters (std::move (primaryChars)),
      fallbackCharacters (std::move (fallbackChars))
{
}

bool TypefaceWithFallback::usesFallback (juce::juce_wchar c) const
{
    // A character that neither face maps stays with the primary.
    return fallback != nullptr && ! contains (primaryCharacters, c) && contains (fallbackCharacters, c);
}

bool TypefaceWithFallback::hasFallbackCharacter (const juce::String& text) const
{
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (usesFallback (t.getAndAdvance()))
            return true;
    return false;
}

float TypefaceWithFallback::getStringWidth (const juce::String& text)
{
    if (! hasFallbackCharacter (text))
        return primary().getStringWidth (text);

    juce::Array<int> glyphs;
    juce::Array<float> xOffsets;
    getGlyphPositions (text, glyphs, xOffsets);
    // The positions hold one more offset than glyphs, and the last offset is where the text ends,
    // so it is the width.
    return xOffsets.getLast();
}

void TypefaceWithFallback::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // Text without fallback characters is the primary's alone, kerning and all.
    if (! hasFallbackCharacter (text))
    {
        primary().getGlyphPositions (text, glyphs, xOffsets);
        return;
    }

    // Otherwise each run of characters from one face is laid out by that face, the runs end to end.
    xOffsets.add (0.0f);
    // x is where the next run starts; the 0 added above is the offset of the text's start.
    float x = 0.0f;
    auto t = text.getCharPointer();
    while (! t.isEmpty())
    {
        const bool fromFallback = usesFallback (*t);
        const auto runStart = t;
        // Each run extends while its characters keep to one face: "aβc" with β only in the
        // fallback gives the runs "a", "β" and "c".
        while (! t.isEmpty() && usesFallback (*t) == fromFallback)
            ++t;

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        auto& face = fromFallback ? *fallback : primary();
        face.getGlyphPositions (juce::String (runStart, t), runGlyphs, runOffsets);

        // A face's offsets start with its run's own 0, so taking i + 1 drops that 0 and the runs
        // join without a repeated offset. For example, run offsets {0, 5, 11} at x = 7 add 12 and
        // 18.
        const int count = juce::jmin (runGlyphs.size(), runOffsets.size() - 1);
        for (int i = 0; i < count; ++i)
        {
            const int glyph = runGlyphs.getUnchecked (i);
            // Negative glyph numbers are left unshifted.
            glyphs.add (fromFallback && glyph >= 0 ? glyph + fallbackGlyphBase : glyph);
            xOffsets.add (x + runOffsets.getUnchecked (i + 1));
        }
        // When a run yields no glyphs, x stays where it was.
        x = xOffsets.getLast();
    }
}

bool TypefaceWithFallback::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // A number at or above the base came from the fallback, and subtracting the base gives the
    // fallback's own number back. With no fallback, every number goes to the primary unchanged.
    if (glyphNumber >= fallbackGlyphBase && fallback != nullptr)
        return fallback->getOutlineForGlyph (glyphNumber - fallbackGlyphBase, path);
    return primary().getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* TypefaceWithFallback::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                             float fontHeight)
{
    if (glyphNumber >= fallbackGlyphBase && fallback != nullptr)
        return fallback->getEdgeTableForGlyph (glyphNumber - fallbackGlyphBase, transform, fontHeight);
    return primary().getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}
} // namespace ui
