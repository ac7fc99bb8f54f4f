#pragma once

#include <vector>

#include "ui/DelegatingTypeface.h"

namespace ui
{
// Two typefaces drawn as one: each character comes from the primary face unless only the fallback
// face has it. It carries the primary's name, style and metrics, so the fallback must be made to the
// primary's vertical metrics (then its outlines line up without rescaling). JUCE's own per-glyph
// fallback cannot do this job: typefaces load the missing-glyph box rather than report a gap, and
// only the Linux ones ask for a fallback at all.
class TypefaceWithFallback : public DelegatingTypeface
{
public:
    // The character lists are what each face maps, sorted ascending (see getMappedCharacters).
    TypefaceWithFallback (juce::Typeface::Ptr primary, std::vector<juce::juce_wchar> primaryCharacters,
                          juce::Typeface::Ptr fallback, std::vector<juce::juce_wchar> fallbackCharacters);

    // True when the character is drawn from the fallback face.
    bool usesFallback (juce::juce_wchar) const;

    float getStringWidth (const juce::String&) override;
    void getGlyphPositions (const juce::String&, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path&) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform&, float fontHeight) override;

private:
    // Glyph numbers from the fallback are moved above every number the primary can return (Unicode
    // characters on Linux, 16-bit glyph indices elsewhere), so one number says which face it is from.
    static constexpr int fallbackGlyphBase = 0x200000;

    bool hasFallbackCharacter (const juce::String&) const;
    juce::Typeface& primary() const { return *delegate; }

    juce::Typeface::Ptr fallback;
    std::vector<juce::juce_wchar> primaryCharacters, fallbackCharacters;
};
} // namespace ui
