#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
// A typeface that passes every question on to another face and carries its name and style:
// the base of faces that change only part of what the other face draws.
class DelegatingTypeface : public juce::Typeface
{
public:
    explicit DelegatingTypeface (juce::Typeface::Ptr face)
        : juce::Typeface (face->getName(), face->getStyle()), delegate (std::move (face))
    {
    }

    float getAscent() const override { return delegate->getAscent(); }
    float getDescent() const override { return delegate->getDescent(); }
    float getHeightToPointsFactor() const override { return delegate->getHeightToPointsFactor(); }
    float getStringWidth (const juce::String& text) override { return delegate->getStringWidth (text); }
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        delegate->getGlyphPositions (text, glyphs, xOffsets);
    }
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override { return delegate->getOutlineForGlyph (glyphNumber, path); }
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override
    {
        return delegate->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
    }
    bool isSuitableForFont (const juce::Font& font) const override { return delegate->isSuitableForFont (font); }
    bool isHinted() const override { return delegate->isHinted(); }

protected:
    const juce::Typeface::Ptr delegate;
};
} // namespace ui
