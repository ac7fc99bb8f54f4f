#include "ui/SyntheticStyleTypeface.h"

namespace ui
{
SyntheticStyleTypeface::SyntheticStyleTypeface (juce::Typeface::Ptr base, Style s)
    : DelegatingTypeface (std::move (base)), style (s)
{
}

bool SyntheticStyleTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if (! delegate->getOutlineForGlyph (glyphNumber, path))
        return false;

    if (style.embolden > 0.0f && ! path.isEmpty())
    {
        // Outer contours and counters wind in opposite directions, so with the non-zero winding
        // rule the two copies fill their union: stems widen and counters narrow by the offset.
        juce::Path shifted (path);
        shifted.applyTransform (juce::AffineTransform::translation (style.embolden, 0.0f));
        path.addPath (shifted);
        path.setUsingNonZeroWinding (true);
    }

    // Outlines have y growing downwards from the baseline, so ink above it has negative y.
    if (style.slant != 0.0f)
        path.applyTransform (juce::AffineTransform::shear (-style.slant, 0.0f));
    return true;
}

juce::EdgeTable* SyntheticStyleTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float)
{
    juce::Path path;
    if (! getOutlineForGlyph (glyphNumber, path) || path.isEmpty())
        return nullptr;
    return new juce::EdgeTable (path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                path, transform);
}
} // namespace ui
