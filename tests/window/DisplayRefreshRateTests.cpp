/*
 * Checks that a display whose vertical frequency is missing, zero or negative gets an assumed 60
 * Hz while any positive rate, fractional ones included, is kept, on a built list and on the live
 * desktop.
 */
#include "window/DisplayRefreshRate.h"

#include <gtest/gtest.h>

TEST (DisplayRefreshRate, UnknownRatesTakeTheAssumedOneKnownRatesStay)
{
    // told and expected are parallel: entry i of expected is the rate display i must hold
    // afterwards.
    const std::optional<double> told[] = { std::nullopt, 0.0, -1.0, 59.94, 75.0, 144.0 };
    const std::optional<double> expected[] = { 60.0, 60.0, 60.0, 59.94, 75.0, 144.0 };

    juce::Array<juce::Displays::Display> displays;
    for (const auto& rate : told)
    {
        juce::Displays::Display display;
        display.verticalFrequencyHz = rate;
        displays.add (display);
    }

    window::assumeRefreshRateWhereUnknown (displays);

    ASSERT_EQ (displays.size(), (int) std::size (expected));
    for (int i = 0; i < displays.size(); ++i)
        EXPECT_EQ (displays[i].verticalFrequencyHz, expected[(size_t) i]) << "display " << i;
}

TEST (DisplayRefreshRate, EveryDesktopDisplayHasARateAfterwards)
{
    window::assumeDesktopRefreshRateWhereUnknown();

    // value_or (0.0) makes a display still without a rate fail the check.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        EXPECT_GT (display.verticalFrequencyHz.value_or (0.0), 0.0);
}
