#include "ui/CachedDrawing.h"

#include <bit>

namespace ui
{
void CachedDrawing::draw (juce::Graphics& g, juce::Rectangle<int> area, const Key& key,
                          const std::function<void (juce::Graphics&)>& painter)
{
    if (area.isEmpty())
        return;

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

    if (juce::approximatelyEqual (scale, 1.0f))
        g.drawImageAt (image, area.getX(), area.getY());
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale)
                                           .translated ((float) area.getX(), (float) area.getY()));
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
