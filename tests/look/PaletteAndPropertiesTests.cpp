/*
 * Pins each palette constant to its exact ARGB value. Pins the property keys and the tempo
 * component ID to the strings that components and other tests use.
 */
#include <gtest/gtest.h>

#include "ui/ComponentProperties.h"
#include "ui/Palette.h"

namespace
{
TEST (Palette, HoldsTheEighteenNamedColours)
{
    // Each entry pairs a constant with its expected ARGB. Changing a palette colour means changing
    // the value here too.
    const std::pair<juce::Colour, juce::uint32> table[] = {
        { ui::kViolet, 0xff7c3aed },        { ui::kCyan, 0xff06b6d4 },        { ui::kAmber, 0xfff59e0b },
        { ui::kGreen, 0xff22c55e },         { ui::kEmerald, 0xff10b981 },     { ui::kRed, 0xffef4444 },
        { ui::kWhite, 0xffffffff },         { ui::kBlack, 0xff000000 },       { ui::kTextLight, 0xffe8e8f0 },
        { ui::kTextMuted, 0xff8888a0 },     { ui::kDarkSurface, 0xff12121a }, { ui::kControlFill, 0xff22222f },
        { ui::kWindowBackground, 0xff0a0a0f }, { ui::kInactiveAccent, 0xff3d4048 }, { ui::kControlOutline, 0xff2a2a3a },
        { ui::kKeyTextOff, 0xffc0c4d0 },    { ui::kKeyTextOn, 0xff07120d },   { ui::kTextDim, 0xff7f8496 },
    };
    for (auto [colour, argb] : table)
        EXPECT_EQ (colour.getARGB(), argb);
}

TEST (ComponentProperties, KeysAndIdAreTheSharedNames)
{
    EXPECT_EQ (ui::kLitAmountProperty.toString(), "litAmt");
    EXPECT_EQ (ui::kFontSizeProperty.toString(), "fontSize");
    // Must equal the literal "bpm" that the tempo readout tests pass to `setComponentID`.
    EXPECT_EQ (juce::String (ui::kBpmComponentId), "bpm");
}
} // namespace
