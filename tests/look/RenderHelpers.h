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

// The ink of an image: its pixels' alpha summed, in whole pixels.
inline double ink (const juce::Image& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt (x, y).getFloatAlpha();
    return sum;
}

// How far right the ink of the upper half of the inked rows lies of the ink of the lower half, in
// pixels (alpha-weighted mean x of each half): about 0 for upright capitals, positive when slanted.
inline double inkLean (const juce::Image& image)
{
    const auto inked = visibleBounds (image);
    const double middle = inked.getY() + inked.getHeight() * 0.5;
    double weight[2] {}, moment[2] {};
    for (int y = inked.getY(); y < inked.getBottom(); ++y)
        for (int x = inked.getX(); x < inked.getRight(); ++x)
        {
            const double a = image.getPixelAt (x, y).getFloatAlpha();
            const double rowWeight = juce::jlimit (0.0, 1.0, middle - y); // a row astride the middle counts half to each
            weight[0] += a * rowWeight;
            moment[0] += a * rowWeight * (x + 0.5);
            weight[1] += a * (1.0 - rowWeight);
            moment[1] += a * (1.0 - rowWeight) * (x + 0.5);
        }
    if (weight[0] <= 0.0 || weight[1] <= 0.0)
        return 0.0;
    return moment[0] / weight[0] - moment[1] / weight[1];
}

// An image whose alpha is, per pixel, the largest channel difference between two images of one size.
inline juce::Image difference (const juce::Image& a, const juce::Image& b)
{
    juce::Image out (juce::Image::ARGB, a.getWidth(), a.getHeight(), true);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
            out.setPixelAt (x, y, juce::Colours::white.withAlpha ((juce::uint8) d));
        }
    return out;
}

// How strongly one channel stands out from the other two (for spotting an accent colour).
inline int redExcess (juce::Colour c) { return (int) c.getRed() - juce::jmax ((int) c.getGreen(), (int) c.getBlue()); }
} // namespace lookTest
