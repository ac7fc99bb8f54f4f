#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A component that knows pixels it paints fully opaque whatever lies under them. The renderer
// blends a pixel of alpha 255 by replacing what was there, so anything painted under those pixels
// earlier in the same paint (a parent's plates, the window's background) is never seen: the
// parents leave them out (excludeOpaqueCovers).
class OpaqueCover
{
public:
    virtual ~OpaqueCover() = default;

    // Whole pixels, in the component's own coordinates, that every paint of the component and its
    // children in their current state leaves opaque and independent of what was under them.
    virtual juce::RectangleList<int> getOpaqueCover() const = 0;
};

// The pixels a rounded rectangle filled as fillRoundedRectangle fills it (any corner size up to
// cornerSize) covers whole: all but the squares of the corners, and but the last column when the
// right edge lies on a pixel boundary (the renderer leaves that one at 255/256 where the clip or
// the image ends there).
juce::RectangleList<int> roundedRectangleInterior (juce::Rectangle<float> bounds, float cornerSize);

// For a component painting itself into g (in its own coordinates): leaves out of the clip what
// its descendants will paint opaque over it. Only descendants painted straight into the same
// context count (visible, untransformed, at full opacity, with no effect or image cache, inside
// the visible part of their parents); the children of a cover count as part of it.
//
// The renderer fills a shape that reaches the right edge of the clip's bounds (or of the image it
// is drawn into) to only 255/256 in that last column. So each cover is cut to the clip its owner
// will paint with, less that clip's last column, and nothing is left out of the current clip's
// last column, whose right edge (where later fills end partly) therefore stays where it was.
// Nothing is left out while a ScopedOcclusionOff exists, or when g draws at a pixel scale that is
// not a whole number (device pixels at the edges of a cover would be only partly covered).
void excludeOpaqueCovers (juce::Graphics& g, const juce::Component& component);

// While one exists, nothing is left out of a clip for being covered: every layer is painted in full,
// the reference the occluded painting must match (message thread only).
struct ScopedOcclusionOff
{
    ScopedOcclusionOff() noexcept;
    ~ScopedOcclusionOff();
    JUCE_DECLARE_NON_COPYABLE (ScopedOcclusionOff)
};
} // namespace ui
