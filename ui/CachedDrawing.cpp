#include "ui/CachedDrawing.h"

#include <bit>

namespace ui
{
namespace
{
int directDrawings = 0;
} // namespace

void drawCachedImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);

    if (placement.isOnlyTranslation() && juce::approximatelyEqual (placement.getTranslationX(), std::round (placement.getTranslationX()))
        && juce::approximatelyEqual (placement.getTranslationY(), std::round (placement.getTranslationY())))
        g.drawImageAt (image, juce::roundToInt (placement.getTranslationX()), juce::roundToInt (placement.getTranslationY()));
    else
        g.drawImageTransformed (image, placement);
}

CachedDrawing::ScopedDirectDrawing::ScopedDirectDrawing() noexcept { ++directDrawings; }
CachedDrawing::ScopedDirectDrawing::~ScopedDirectDrawing() { --directDrawings; }

void CachedDrawing::draw (juce::Graphics& g, juce::Rectangle<int> area, const Key& key,
                          const std::function<void (juce::Graphics&)>& painter)
{
    if (area.isEmpty())
        return;

    if (directDrawings > 0)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        painter (g);
        return;
    }

    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (area != renderedArea || key != renderedKey || ! juce::approximatelyEqual (s, scale) || ! image.isValid())
    {
        renderedArea = area;
        renderedKey = key;
        scale = s;
        image = juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) area.getWidth() * s)),
                             std::max (1, juce::roundToInt ((float) area.getHeight() * s)), true);
        juce::Graphics layer (image);
        layer.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (s));
        painter (layer);
        ++renders;
    }

    drawCachedImage (g, image, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()));
}

juce::int64 keyOf (juce::Colour colour)
{
    return (juce::int64) colour.getARGB();
}

juce::int64 keyOf (float value)
{
    return (juce::int64) std::bit_cast<juce::uint32> (value);
}

juce::int64 keyOf (juce::Rectangle<int> b)
{
    return ((juce::int64) (juce::uint16) b.getX() << 48) | ((juce::int64) (juce::uint16) b.getY() << 32)
         | ((juce::int64) (juce::uint16) b.getWidth() << 16) | (juce::int64) (juce::uint16) b.getHeight();
}
} // namespace ui
