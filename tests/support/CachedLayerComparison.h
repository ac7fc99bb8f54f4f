#pragma once

#include "ui/CachedDrawing.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <functional>

// Renders a drawing through its cached layers and through the direct path (every layer drawn by its
// painter straight into the context) and compares the two.
namespace layertest
{
// The largest difference of any channel of any pixel; 256 when the sizes differ.
inline int maxChannelDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 256;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return worst;
}

inline const juce::Colour canvasColour { 0xff202124 };

// Paints on an opaque canvas after `before` was set as the current colour, as a drawing that came
// earlier would leave it.
inline juce::Image paintOnCanvas (int width, int height, juce::Colour before, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (canvasColour);
    g.setColour (before);
    paint (g);
    return image;
}

struct Renders
{
    juce::Image cached, cachedAgain, direct;
};

// The drawing through the caches twice (rendering the layers, then from the kept images) and directly.
inline Renders renderCachedAndDirect (int width, int height, juce::Colour before, const std::function<void (juce::Graphics&)>& paint)
{
    Renders renders;
    renders.cached = paintOnCanvas (width, height, before, paint);
    renders.cachedAgain = paintOnCanvas (width, height, before, paint);
    {
        const ui::CachedDrawing::ScopedDirectDrawing direct;
        renders.direct = paintOnCanvas (width, height, before, paint);
    }
    return renders;
}

// Colours a drawing might leave set before a cached layer: translucent and opaque.
inline const juce::Colour colourLeftBefore[] = { juce::Colour (0x66a0ffc0), juce::Colour (0x0a000000), juce::Colour (0xff7a7f90) };
} // namespace layertest
