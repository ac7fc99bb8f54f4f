#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// Small helpers for tests that draw into images and check pixels.
namespace lookTest
{
// A cleared (fully transparent) ARGB image of the given size with the drawing applied.
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += predicate (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

inline bool isVisible (juce::Colour c) { return c.getAlpha() > 0; }

// Both images drawn by the same code in the same run, compared exactly.
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;
    return true;
}

// The smallest rectangle holding every pixel with any alpha; empty when nothing was drawn.
inline juce::Rectangle<int> visibleBounds (const juce::Image& image)
{
    juce::Rectangle<int> bounds;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isVisible (image.getPixelAt (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}

// How strongly one channel stands out from the other two (for spotting an accent colour).
inline int redExcess (juce::Colour c) { return (int) c.getRed() - juce::jmax ((int) c.getGreen(), (int) c.getBlue()); }
} // namespace lookTest
