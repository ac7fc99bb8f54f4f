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

// Leaves out of g's clip the pixels that will be painted opaque after the current drawing:
// `covered` in g's coordinates, but for the clip's last column (where the renderer fills shapes
// to 255/256 only), so the clip's bounds keep their right edge. Nothing is left out while a
// ScopedOcclusionOff exists, or when g draws at a pixel scale that is not a whole number (device
// pixels at the edges of a cover would then be only partly covered).
void excludeCovered (juce::Graphics& g, const juce::RectangleList<int>& covered);

// For a component painting itself into g (in its own coordinates): leaves out what its
// descendants will paint opaque over it, each cut to the clip it will paint with (but for that
// clip's last column). Only descendants painted straight into the same context count: visible,
// untransformed, at full opacity, with no effect or image cache, and inside the visible part of
// their parents.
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
