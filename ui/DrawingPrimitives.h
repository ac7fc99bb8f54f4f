#pragma once

#include <juce_graphics/juce_graphics.h>

// Shapes shared by the drawing helpers.
namespace ui::drawing
{
inline juce::Path roundedRectangle (juce::Rectangle<float> bounds, float radius)
{
    juce::Path p;
    p.addRoundedRectangle (bounds, radius);
    return p;
}

// Where a 1-pixel outline of bounds runs: half a pixel inside every edge, never negative in size.
inline juce::Rectangle<float> outlineBounds (juce::Rectangle<float> b)
{
    return { b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f), juce::jmax (b.getHeight() - 1.0f, 0.0f) };
}
// A linear or radial gradient from c1 at p1 to c2 at p2 (a radial one is centred at p1) with extra
// stops between.
inline juce::ColourGradient gradient (juce::Colour c1, juce::Point<float> p1, juce::Colour c2, juce::Point<float> p2,
                                      bool isRadial, std::initializer_list<std::pair<double, juce::Colour>> stops = {})
{
    juce::ColourGradient result (c1, p1, c2, p2, isRadial);
    for (auto [position, colour] : stops)
        result.addColour (position, colour);
    return result;
}
} // namespace ui::drawing
