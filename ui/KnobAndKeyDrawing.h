#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's two characteristic controls. Both draw in the Graphics' current coordinates and keep no
// state between calls.
namespace ui
{
// A rotary knob in a sunken well with a value arc, scale ticks, a ridged body, a cap and a pointer.
// proportion is the value's position 0..1 along the 270-degree travel (clamped); bipolar starts the
// value arc at 12 o'clock instead of at the start of travel. The knob uses the smaller side of bounds.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float proportion, juce::Colour accent, bool bipolar);

// A dark key with a bezel whose light fades in with lit (0..1, clamped). Returns the colour the
// caller should draw the key's label in.
juce::Colour drawHardwareKey (juce::Graphics& g, juce::Rectangle<float> bounds, float lit, juce::Colour light,
                              bool highlighted, bool down);
} // namespace ui
