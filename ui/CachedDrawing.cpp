/*
 * Keeps drawings as images at the display's physical pixel scale and draws them back at full
 * opacity. A CachedDrawing renders again only when the key, the area (only its size, for a movable
 * drawing), the scale or the image changes. A CachedDrawingSet keeps movable drawings in a map
 * under the key with the size appended, after first trying a prerendered image. File-level state
 * is shared by every instance: a counter of live ScopedDirectDrawing objects that makes all of
 * them paint directly, and a running total of renders made by paints.
 */
#include "ui/CachedDrawing.h"

#include "ui/PrerenderedDrawings.h"

#include <bit>

namespace ui
{
namespace
{
// Live ScopedDirectDrawing objects; above zero, drawCached and CachedDrawingSet::draw bypass every
// image.
int directDrawings = 0;
// Renders made by any CachedDrawing's paint, summed across instances for totalRenderCount.
int renderedByPaints = 0;

// Shows an image rendered at `scale` for `area`: one image pixel to one pixel of the display.
void drawKeptImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, float scale)
{
    // Shrinks by the scale, then places at the area's corner: at scale 2, a 600x400 image for an
    // area at (10, 20) covers 300x200 pixels from (10, 20).
    drawCachedImage (g, image, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()));
}
} // namespace

void drawCachedImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement)
{
    juce::Graphics::ScopedSaveState state (g);

    // Only a whole-pixel translation takes the banded path; any scale or fractional offset goes
    // through drawImageTransformed.
    if (placement.isOnlyTranslation() && juce::approximatelyEqual (placement.getTranslationX(), std::round (placement.getTranslationX()))
        && juce::approximatelyEqual (placement.getTranslationY(), std::round (placement.getTranslationY())))
    {
        // Drawn in bands, only those the clip reaches: the renderer builds an edge table of every
        // row of an image it draws, though a repaint often needs a few small pieces of a big one.
        g.setOpacity (1.0f);
        const auto x = juce::roundToInt (placement.getTranslationX()), y = juce::roundToInt (placement.getTranslationY());
        constexpr int bandHeight = 32;

        // Bands of 32 rows, the last one shorter: a height of 70 gives bands at 0, 32 and 64, of
        // 32, 32 and 6 rows.
        for (int top = 0; top < image.getHeight(); top += bandHeight)
        {
            const juce::Rectangle<int> band (0, top, image.getWidth(), std::min (bandHeight, image.getHeight() - top));
            // The band in g's coordinates, cut to the clip; it is shifted back by (-x, -y) to pick
            // the matching pixels out of the image.
            const auto shown = g.getClipBounds().getIntersection (band.translated (x, y));

            if (! shown.isEmpty() && g.clipRegionIntersects (shown))
                g.drawImageAt (image.getClippedImage (shown.translated (-x, -y)), shown.getX(), shown.getY());
        }
    }
    else
    {
        g.setOpacity (1.0f);
        g.drawImageTransformed (image, placement);
    }
}

int CachedDrawing::totalRenderCount() noexcept
{
    return renderedByPaints;
}

CachedDrawing::ScopedDirectDrawing::ScopedDirectDrawing() noexcept { ++directDrawings; }
CachedDrawing::ScopedDirectDrawing::~ScopedDirectDrawing() { --directDrawings; }

void CachedDrawing::draw (juce::Graphics& g, juce::Rectangle<int> area, const Key& key,
                          const std::function<void (juce::Graphics&)>& painter)
{
    drawCached (g, area, key, false, painter);
}

void CachedDrawing::drawMovable (juce::Graphics& g, juce::Rectangle<int> area, const Key& key,
                                 const std::function<void (juce::Graphics&)>& painter)
{
    drawCached (g, area, key, true, painter);
}

void CachedDrawing::drawCached (juce::Graphics& g, juce::Rectangle<int> area, const Key& key, bool movable,
                                const std::function<void (juce::Graphics&)>& painter)
{
    if (area.isEmpty())
        return;

    // A movable drawing is made in the area's own coordinates.
    const auto origin = movable ? area.getPosition() : juce::Point<int>();

    // Direct drawing uses the same origin as render, so the painter sees the same coordinates
    // either way.
    if (directDrawings > 0)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        g.setOrigin (origin);
        painter (g);
        return;
    }

    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A movable drawing compares only the size, so moving its area reuses the image.
    const bool sameArea = movable ? area.getWidth() == renderedArea.getWidth() && area.getHeight() == renderedArea.getHeight()
                                  : area == renderedArea;

    // The first call always renders: the scale starts at 0 and the default image is not valid.
    if (! sameArea || key != renderedKey || ! juce::approximatelyEqual (s, scale) || ! image.isValid())
    {
        renderedKey = key;
        scale = s;
        image = render (area, origin, s, painter);
        ++renders;
        ++renderedByPaints;
    }

    renderedArea = area;
    drawKeptImage (g, image, area, scale);
}

juce::Image CachedDrawing::render (juce::Rectangle<int> area, juce::Point<int> origin, float s,
                                   const std::function<void (juce::Graphics&)>& painter)
{
    // Rounded to whole pixels and never below 1: a width of 301 at scale 1.25 gives 376 pixels.
    juce::Image result (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) area.getWidth() * s)),
                        std::max (1, juce::roundToInt ((float) area.getHeight() * s)), true);
    juce::Graphics layer (result);
    // Non-movable: the area's corner maps to the image's corner. Movable: the origin equals the
    // corner, so the translation is zero and the painter already draws relative to the corner.
    // Both are then scaled by s.
    layer.addTransform (juce::AffineTransform::translation ((float) (origin.x - area.getX()), (float) (origin.y - area.getY()))
                            .scaled (s));
    painter (layer);
    return result;
}

juce::Image CachedDrawing::renderMovable (int width, int height, float s, const std::function<void (juce::Graphics&)>& painter)
{
    return render ({ width, height }, {}, s, painter);
}

void CachedDrawingSet::draw (juce::Graphics& g, juce::Rectangle<int> area, const CachedDrawing::Key& key,
                             const std::function<void (juce::Graphics&)>& painter,
                             const PrerenderedDrawings* prerendered)
{
    // A prerendered image is used only when no direct drawing is active and the area is not empty.
    if (prerendered != nullptr && directDrawings == 0 && ! area.isEmpty())
    {
        const auto found = prerendered->find (key, area, g.getInternalContext().getPhysicalPixelScaleFactor());
        if (found.image.isValid())
        {
            drawKeptImage (g, found.image, area, found.scale);
            return;
        }
    }

    const auto fullKey = keyWithSize (key, area);

    // A new key in a full set clears every kept drawing; a key already kept never clears anything.
    if (drawings.size() >= capacity && drawings.find (fullKey) == drawings.end())
        drawings.clear();

    // A new key default-constructs an empty CachedDrawing, which renders on this first draw.
    auto& drawing = drawings[fullKey];
    const auto before = drawing.renderCount();
    drawing.drawMovable (g, area, fullKey, painter);
    // Adds only the renders made by this call.
    renders += drawing.renderCount() - before;
}

juce::int64 keyOf (juce::Colour colour)
{
    return (juce::int64) colour.getARGB();
}

juce::int64 keyOf (float value)
{
    // Keys on the float's bit pattern, so 0.0 and -0.0 give different keys.
    return (juce::int64) std::bit_cast<juce::uint32> (value);
}

CachedDrawing::Key keyWithSize (CachedDrawing::Key key, juce::Rectangle<int> area)
{
    // Appending the size keeps the same key at different sizes apart.
    key.push_back (area.getWidth());
    key.push_back (area.getHeight());
    return key;
}

juce::int64 keyOf (juce::Rectangle<int> b)
{
    // Each field is cut to 16 bits: an x of -1 becomes 0xFFFF, and values above 65535 wrap, so
    // such rectangles can share a key.
    return ((juce::int64) (juce::uint16) b.getX() << 48) | ((juce::int64) (juce::uint16) b.getY() << 32)
         | ((juce::int64) (juce::uint16) b.getWidth() << 16) | (juce::int64) (juce::uint16) b.getHeight();
}
} // namespace ui
