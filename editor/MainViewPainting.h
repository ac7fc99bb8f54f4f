#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Pure parts of the main view's painting, so their thresholds can be checked directly.
namespace editor
{
// The header between the logo and the FREEZE button: the title needs the button at x 300 or more,
// the status word at 360 or more; the LED moves right of the title when there is one.
struct HeaderLayout
{
    bool showsTitle = false;
    float ledCentreX = 124.0f;
    bool showsStatus = false;
    int statusWidth = 0;
};

HeaderLayout headerLayoutFor (int freezeButtonX);

// The title shown in the header.
inline constexpr const char* headerTitle = "Quoric Vazad Zindler";

// A timing card in Random mode: the knob's position for the last drawn value (-1 none) and its text.
float randomCardProportion (int randomIndex);
juce::String randomCardText (int randomIndex);

// The parts of the main view that only change with its size (the backplate with the logo, and the
// panel plates with their titles) are rendered once into images at the display's pixel scale and
// drawn from there: the timer repaints bands of the view many times a second.
class StaticLayer
{
public:
    // Draws the layer, rendering it first with painter when the size or the scale changed.
    void draw (juce::Graphics& g, int width, int height, const std::function<void (juce::Graphics&)>& painter);

    int renderCount() const noexcept { return renders; }

private:
    juce::Image image;
    int width = 0, height = 0;
    float scale = 0.0f;
    int renders = 0;
};
} // namespace editor
