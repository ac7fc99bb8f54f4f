#include "window/DisplayRefreshRate.h"

namespace window
{
void assumeRefreshRateWhereUnknown (juce::Array<juce::Displays::Display>& displays)
{
    for (auto& display : displays)
        if (! display.verticalFrequencyHz.has_value() || display.verticalFrequencyHz.value() <= 0.0)
            display.verticalFrequencyHz = assumedRefreshRateHz;
}

void assumeDesktopRefreshRateWhereUnknown()
{
    // The desktop's list of displays is its own, non-const member: only its accessor is const.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    assumeRefreshRateWhereUnknown (displays.displays);
}
} // namespace window
