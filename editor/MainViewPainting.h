#pragma once

#include "engine/ProductInfo.h"

#include <juce_core/juce_core.h>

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
inline constexpr const char* headerTitle = product::displayTitle;

// A timing card in Random mode: the knob's position for the last drawn value (-1 none) and its text.
float randomCardProportion (int randomIndex);
juce::String randomCardText (int randomIndex);
} // namespace editor
