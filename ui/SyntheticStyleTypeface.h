#pragma once

#include "ui/DelegatingTypeface.h"

namespace ui
{
// A typeface drawn from another with a synthetic style: its glyphs slanted (sheared right, baseline
// fixed) and/or their stems thickened (each glyph overprinted a little to the right), with the
// other face's name, metrics and advances unchanged so text lays out exactly as in that face.
// JUCE 7 draws a font's bold and italic flags with the plain glyphs when a face lacks those styles.
class SyntheticStyleTypeface : public DelegatingTypeface
{
public:
    struct Style
    {
        float slant = 0.0f;    // rightward shift per unit of height above the baseline (tan of the angle)
        float embolden = 0.0f; // added stem width, in units of the font height
    };

    SyntheticStyleTypeface (juce::Typeface::Ptr base, Style);

    bool getOutlineForGlyph (int glyphNumber, juce::Path&) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform&, float fontHeight) override;

private:
    Style style;
};
} // namespace ui
