#include "ui/OpaqueCover.h"

#include <cmath>

namespace ui
{
namespace
{
int occlusionOff = 0;

// A shape filled up to the right edge of the clip's bounds (or of the image it is drawn into) gets
// only 255/256 in the last column there: that column is never opaque.
juce::Rectangle<int> withoutLastColumn (juce::Rectangle<int> r)
{
    return r.withTrimmedRight (1);
}

// The whole pixels inside [x1, x2) x [y1, y2], but for a last column that a right edge on a whole
// pixel boundary would leave at 255/256 (see withoutLastColumn).
juce::Rectangle<int> pixelsWithin (float x1, float y1, float x2, float y2)
{
    const auto left = (int) std::ceil (x1), top = (int) std::ceil (y1);
    const auto right = (int) std::ceil (x2) - 1, bottom = (int) std::floor (y2);
    return right > left && bottom > top ? juce::Rectangle<int> (left, top, right - left, bottom - top) : juce::Rectangle<int>();
}

bool occlusionAllowed (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return occlusionOff == 0 && scale == std::round (scale);
}

// Adds what the descendants of `parent` (placed at `offset` in g, visible in `visibleInParent` of
// its own coordinates) that the clip reaches cover, each cut to the clip it will paint with. A
// cover's own claim stands for its children.
void collectCovers (juce::Graphics& g, const juce::Component& parent, juce::Point<int> offset,
                    juce::Rectangle<int> visibleInParent, juce::RectangleList<int>& covered)
{
    for (const auto* child : parent.getChildren())
    {
        if (! child->isVisible() || child->isTransformed() || child->getAlpha() < 1.0f
            || child->getComponentEffect() != nullptr || child->getCachedComponentImage() != nullptr)
            continue;

        const auto visible = child->getBounds().getIntersection (visibleInParent) - child->getPosition();
        const auto origin = offset + child->getPosition();

        if (visible.isEmpty() || ! g.clipRegionIntersects (visible + origin))
            continue;

        const auto* cover = dynamic_cast<const OpaqueCover*> (child);

        if (cover == nullptr)
        {
            collectCovers (g, *child, origin, visible, covered);
            continue;
        }

        // The child paints within its bounds: the clip it gets is the current one cut to them.
        juce::Rectangle<int> childClip;
        {
            juce::Graphics::ScopedSaveState state (g);
            if (g.reduceClipRegion (visible + origin))
                childClip = g.getClipBounds();
        }

        for (auto r : cover->getOpaqueCover())
            covered.addWithoutMerging (r.translated (origin.x, origin.y).getIntersection (withoutLastColumn (childClip)));
    }
}
} // namespace

juce::RectangleList<int> roundedRectangleInterior (juce::Rectangle<float> b, float cornerSize)
{
    // The corners' curves stay inside their squares; the renderer places edges at 1/256 px, which
    // never moves one past a whole pixel boundary that lies outside them.
    const float x = b.getX(), y = b.getY(), right = b.getRight(), bottom = b.getBottom();
    const auto middle = pixelsWithin (x, y + cornerSize, right, bottom - cornerSize);
    const auto column = pixelsWithin (x + cornerSize, y, right - cornerSize, bottom);

    // A cross: the full-width middle band, and the column between the corners above and below it.
    juce::RectangleList<int> inside;
    inside.addWithoutMerging (middle);
    if (middle.isEmpty())
    {
        inside.addWithoutMerging (column);
    }
    else
    {
        inside.addWithoutMerging (column.withBottom (middle.getY()));
        inside.addWithoutMerging (column.withTop (middle.getBottom()));
    }
    return inside;
}

void excludeOpaqueCovers (juce::Graphics& g, const juce::Component& component)
{
    if (! occlusionAllowed (g))
        return;

    juce::RectangleList<int> covered;
    collectCovers (g, component, {}, component.getLocalBounds(), covered);
    covered.clipTo (withoutLastColumn (g.getClipBounds()));

    for (const auto& r : covered)
        g.excludeClipRegion (r);
}

ScopedOcclusionOff::ScopedOcclusionOff() noexcept { ++occlusionOff; }
ScopedOcclusionOff::~ScopedOcclusionOff() { --occlusionOff; }
} // namespace ui
