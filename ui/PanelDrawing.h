#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Surfaces and lights of the hardware look: panel plates, screws, sunken wells, LEDs, button glows
// and the header logo. All draw in the Graphics' current coordinates, on the message thread.
namespace ui
{
// A brushed plate: a panel (panel = true) or the window's backplate.
void drawMetalPlate (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, bool panel);

// A screw head whose slot is turned clockwise by slotAngleDegrees.
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float slotAngleDegrees, float diameter);

// A sunken well under sliders, combo boxes, toggles, selectors and keyboards.
void drawRecess (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius);

// A round indicator light; brightness 0..1 (clamped), at most 0.004 is an unlit bezel.
void drawLed (juce::Graphics& g, juce::Point<float> centre, float brightness, juce::Colour colour, float diameter);

// The halo around a lit button, drawn into the Graphics of the button's parent (it uses the
// button's bounds within its parent). amount above 1 draws as 1; 0.01 or less draws nothing.
void drawButtonGlow (juce::Graphics& g, const juce::Button& button, juce::Colour colour, float amount,
                     float cornerRadius);

// A button's current light: its "litAmt" property when present (unclamped), else 1 when toggled on
// and 0 when off.
float getLitAmount (const juce::Button& button);

// The embedded logo, decoded once and kept (an empty image when the resource is missing).
const juce::Image& logoImage();

// The logo, scaled to the area's width and centred vertically in it, with a soft drop shadow. The
// scaled, shadowed logo is cached and rebuilt only when the shown size changes.
void drawHeaderLogo (juce::Graphics& g, const juce::Image& logo, juce::Rectangle<int> area);

// The header logo's cache: the shown size it was built for (-1 before the first build), the image
// (three times the shown size plus an 18-pixel margin) and how often it was built.
struct HeaderLogoCache
{
    juce::Image image;
    int width = -1;
    int height = -1;
    int builds = 0;
};

const HeaderLogoCache& getHeaderLogoCache();
} // namespace ui
