#include "ui/KeyboardStrip.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

using namespace ui;

namespace
{
constexpr int stripWidth = 528, stripHeight = 38, margin = 20;

// Draws a strip of notes 21..108 with one key lit, into an image with room for the glows.
juce::Image drawStrip (int litNote, float level, juce::Colour colour = kViolet)
{
    juce::Image image (juce::Image::ARGB, stripWidth + 2 * margin, stripHeight + 2 * margin, true);
    juce::Graphics g (image);
    drawKeyboardStrip (g, juce::Rectangle<float> ((float) margin, (float) margin, (float) stripWidth, (float) stripHeight),
                       21, 108, [=] (int n) { return n == litNote ? level : 0.0f; }, colour);
    return image;
}

juce::Point<int> centreOfWhiteKey (const KeyboardStripGeometry& geometry, int j, float fractionDown)
{
    const auto r = geometry.getStripWhiteKeyBounds (j);
    return { (int) r.getCentreX(), (int) (r.getY() + r.getHeight() * fractionDown) };
}
} // namespace

TEST (KeyboardStrip, EightyEightKeyGeometry)
{
    const KeyboardStripGeometry geometry ({ 0.0f, 0.0f, 528.0f, 38.0f }, 21, 108);
    EXPECT_EQ (geometry.whiteCount, 52);
    EXPECT_EQ (88 - geometry.whiteCount, 36);
    EXPECT_FLOAT_EQ (geometry.whitePitch, 520.0f / 52.0f);
    EXPECT_FLOAT_EQ (geometry.getStripWhiteKeyBounds (0).getWidth(), 9.0f);
    EXPECT_FLOAT_EQ (geometry.getStripWhiteKeyBounds (0).getHeight(), 30.0f);
    EXPECT_NEAR (geometry.getStripBlackKeyBounds (1).getHeight(), 17.4f, 1e-4f);
    EXPECT_NEAR (geometry.getStripBlackKeyBounds (1).getWidth(), 6.2f, 1e-4f);
    EXPECT_EQ (geometry.glowArea, juce::Rectangle<int> (-12, -12, 552, 62));
    EXPECT_TRUE (isBlackNote (-11)); // negative notes keep their pitch class (C# below note 0)
    EXPECT_FALSE (isBlackNote (-12));
}

TEST (KeyboardStrip, EmptyRangeOrNarrowAreaDrawsOnlyTheCase)
{
    for (const auto& [low, high, width] : { std::tuple { 60, 59, 200 }, std::tuple { 21, 108, 8 } })
    {
        juce::Image image (juce::Image::ARGB, 220, 60, true);
        juce::Graphics g (image);
        int calls = 0;
        drawKeyboardStrip (g, { 10.0f, 10.0f, (float) width, 38.0f }, low, high,
                           [&] (int) { ++calls; return 1.0f; }, kViolet);
        EXPECT_EQ (calls, 0);
        EXPECT_TRUE (image.getPixelAt (0, 0).isTransparent()); // no glow outside the case
    }
}

TEST (KeyboardStrip, LitKeysShowTheirLevel)
{
    const KeyboardStripGeometry geometry ({ (float) margin, (float) margin, (float) stripWidth, (float) stripHeight }, 21, 108);
    const int middleC = 60, middleCIndex = countWhiteNotes (21, 59);

    const auto unlit = drawStrip (-1, 0.0f);
    const auto full = drawStrip (middleC, 0.999f, kCyan);
    const auto half = drawStrip (middleC, 0.5f, kCyan);

    const auto middle = centreOfWhiteKey (geometry, middleCIndex, 0.9f);
    const auto upper = centreOfWhiteKey (geometry, middleCIndex, 0.75f);
    const auto top = centreOfWhiteKey (geometry, middleCIndex, 0.62f);

    // Unlit white keys are pale grey; fully lit ones take the highlight colour.
    EXPECT_GT (unlit.getPixelAt (middle.x, middle.y).getBrightness(), 0.5f);
    EXPECT_LT (unlit.getPixelAt (middle.x, middle.y).getSaturation(), 0.2f);
    EXPECT_GT (full.getPixelAt (top.x, top.y).getSaturation(), 0.6f);

    // At half level the colour rises over the lower half only.
    EXPECT_GT (half.getPixelAt (upper.x, upper.y).getSaturation(), 0.4f);
    const auto aboveFill = centreOfWhiteKey (geometry, middleCIndex, 0.3f);
    EXPECT_LT (half.getPixelAt (aboveFill.x, aboveFill.y).getSaturation(), 0.2f);

    // A lit key glows beyond the strip's case; an unlit strip leaves the surroundings clear.
    const int glowY = margin - 3;
    EXPECT_GT (full.getPixelAt (middle.x, glowY).getAlpha(), 0);
    EXPECT_EQ (unlit.getPixelAt (middle.x, glowY).getAlpha(), 0);
}
