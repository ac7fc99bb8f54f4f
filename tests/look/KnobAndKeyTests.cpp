/*
 * Renders the knob and hardware-key drawing functions into images through lookTest::render and
 * checks pixels and returned colours. The knob tests cover where the accent arc and glow appear
 * for a proportion and the bipolar flag, the clamping of the proportion, and fitting into
 * non-square bounds. The key tests cover the label colour returned for each light and lit amount,
 * the fading-in of the light, and the inverted body gradient when pressed. The accent is pure red,
 * so redExcess can separate accent pixels from the rest of the drawing.
 */
#include <gtest/gtest.h>

#include "look/RenderHelpers.h"
#include "ui/KnobAndKeyDrawing.h"
#include "ui/Palette.h"

namespace
{
const juce::Colour kPureRed { 0xffff0000 };
constexpr int kKnobSize = 100;
// The knob's radius, which is also both coordinates of its centre in the 100 px image (50).
constexpr float kR = kKnobSize * 0.5f;

juce::Image knob (float proportion, bool bipolar)
{
    return lookTest::render (kKnobSize, kKnobSize, [=] (juce::Graphics& g) {
        ui::drawKnob (g, { 0.0f, 0.0f, (float) kKnobSize, (float) kKnobSize }, proportion, kPureRed, bipolar);
    });
}

// Pixels in the value arc's ring (between the pointer's tip and the scale ticks) that show the accent.
int accentInArcRing (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Distances are measured from pixel centres, hence the +0.5. The ring spans 35 to 41.5
            // px from the centre.
            const float r = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ kR, kR });
            if (r > 0.70f * kR && r < 0.83f * kR && lookTest::redExcess (image.getPixelAt (x, y)) > 40)
                ++count;
        }
    return count;
}

// Anything outside the well can only be the glow.
int glowOutsideWell (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const float r = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ kR, kR });
            // Beyond 0.97 R, which is 48.5 px from the centre.
            if (r > 0.97f * kR && lookTest::isVisible (image.getPixelAt (x, y)))
                ++count;
        }
    return count;
}

TEST (Knob, ShowsNoArcAndNoGlowWhereTheValueSitsAtTheArcStart)
{
    // A unipolar value at 0, or below it (clamped to 0), and a bipolar value at 0.5 (its centre)
    // all sit at the arc's start.
    for (auto [proportion, bipolar] : { std::pair { 0.0f, false }, { -0.5f, false }, { 0.5f, true } })
    {
        SCOPED_TRACE (testing::Message() << "proportion " << proportion << (bipolar ? " bipolar" : ""));
        const auto image = knob (proportion, bipolar);
        EXPECT_EQ (accentInArcRing (image), 0);
        EXPECT_EQ (glowOutsideWell (image), 0);
    }
}

TEST (Knob, ShowsArcAndGlowAwayFromTheArcStart)
{
    // Values away from the arc start on either side, including a bipolar value below its centre.
    for (auto [proportion, bipolar] : { std::pair { 1.0f, false }, { 0.3f, false }, { 0.25f, true }, { 0.9f, true } })
    {
        SCOPED_TRACE (testing::Message() << "proportion " << proportion << (bipolar ? " bipolar" : ""));
        const auto image = knob (proportion, bipolar);
        EXPECT_GT (accentInArcRing (image), 50);
        EXPECT_GT (glowOutsideWell (image), 0);
    }
}

TEST (Knob, BipolarArcRunsFromTwelveOClockTowardsTheValue)
{
    // At 0.25 the arc covers 12 o'clock to 10:30: a point at 11 o'clock is lit, one at 1 o'clock not.
    const auto image = knob (0.25f, true);
    // A radius of 37.65 px lies inside the ring that accentInArcRing counts. Angles run clockwise
    // from 12 o'clock, so x = R + r sin(a) and y = R - r cos(a). 0.5 rad is about one hour on the
    // dial.
    const float ringR = 0.753f * kR;
    auto accentAt = [&] (float angle) {
        return lookTest::redExcess (image.getPixelAt ((int) (kR + ringR * std::sin (angle)), (int) (kR - ringR * std::cos (angle))));
    };
    EXPECT_GT (accentAt (-0.5f), 100);
    EXPECT_LT (accentAt (0.5f), 10);
}

TEST (Knob, ProportionIsClampedToTheTravel)
{
    // Both checks go pixel for pixel, so the clamp must happen before any drawing.
    EXPECT_TRUE (lookTest::samePixels (knob (1.7f, false), knob (1.0f, false)));
    EXPECT_TRUE (lookTest::samePixels (knob (-2.0f, false), knob (0.0f, false)));
}

TEST (Knob, UsesTheSmallerSideCentredInTheBounds)
{
    const auto image = lookTest::render (100, 60, [] (juce::Graphics& g) {
        ui::drawKnob (g, { 0.0f, 0.0f, 100.0f, 60.0f }, 0.0f, kPureRed, false);
    });
    const auto drawn = lookTest::visibleBounds (image);
    // R = 30: the well (radius 28.5) spans x 21.5..78.5 about the centre (50, 30).
    EXPECT_NEAR (drawn.getX(), 21, 1);
    // Visible bounds are whole pixels, so the well's edges at 21.5 and 78.5 show as 21 and 79,
    // give or take one.
    EXPECT_NEAR (drawn.getRight(), 79, 1);
    EXPECT_GE (drawn.getY(), 0);
}

// One row of the table: the lit amount, the light colour, whether the key is highlighted, and the
// expected ARGB of the returned label.
struct KeyLabelCase
{
    float lit;
    juce::Colour light;
    bool highlighted;
    juce::uint32 expected;
};

TEST (HardwareKey, ReturnsTheLabelColourForItsLight)
{
    const KeyLabelCase cases[] = {
        { 0.0f, ui::kEmerald, false, 0xffc0c4d0 },  // unlit: kKeyTextOff
        { 0.004f, ui::kEmerald, false, 0xffc0c4d0 },
        { -1.0f, ui::kEmerald, true, 0xffe8eaf1 },  // unlit and highlighted
        { 1.0f, ui::kEmerald, false, 0xff07120d },  // bright lights: dark ink (kKeyTextOn)
        { 1.0f, ui::kGreen, false, 0xff07120d },
        { 1.0f, ui::kAmber, false, 0xff07120d },
        { 1.0f, ui::kCyan, true, 0xff07120d },
        { 1.0f, ui::kTextLight, false, 0xff07120d },
        { 2.5f, ui::kEmerald, false, 0xff07120d },  // above 1 counts as 1
        { 1.0f, ui::kViolet, false, 0xffd6d9e4 },   // dark lights: pale ink
        { 1.0f, ui::kInactiveAccent, false, 0xffd6d9e4 },
    };
    for (const auto& c : cases)
    {
        juce::Colour label;
        // drawHardwareKey returns the label colour; the rendered image is thrown away, and render
        // only supplies a Graphics to draw on.
        lookTest::render (80, 26, [&] (juce::Graphics& g) {
            label = ui::drawHardwareKey (g, { 0.0f, 0.0f, 80.0f, 26.0f }, c.lit, c.light, c.highlighted, false);
        });
        EXPECT_EQ (label.getARGB(), c.expected) << "lit " << c.lit << " light " << c.light.toDisplayString (true);
    }

    // Half lit: half way between the unlit and the lit label.
    juce::Colour half;
    lookTest::render (80, 26, [&] (juce::Graphics& g) {
        half = ui::drawHardwareKey (g, { 0.0f, 0.0f, 80.0f, 26.0f }, 0.5f, ui::kEmerald, false, false);
    });
    EXPECT_EQ (half, ui::kKeyTextOff.interpolatedWith (ui::kKeyTextOn, 0.5f));
}

juce::Image key (float lit, bool down, juce::Rectangle<float> bounds = { 0.0f, 0.0f, 80.0f, 26.0f })
{
    return lookTest::render (80, 26, [=] (juce::Graphics& g) { ui::drawHardwareKey (g, bounds, lit, kPureRed, false, down); });
}

TEST (HardwareKey, LightFadesInWithTheLitAmount)
{
    // A pixel counts as lit light when its red excess is over 60. A fully lit key must light more
    // than half of its 80 x 26 = 1040 pixels.
    const int unlit = lookTest::countPixels (key (0.0f, false), [] (juce::Colour c) { return lookTest::redExcess (c) > 60; });
    const int lit = lookTest::countPixels (key (1.0f, false), [] (juce::Colour c) { return lookTest::redExcess (c) > 60; });
    EXPECT_EQ (unlit, 0);
    EXPECT_GT (lit, 80 * 26 / 2);
    // 0.004 draws exactly as 0 does, and 3 exactly as 1, so tiny amounts show no light and amounts
    // above 1 are clamped.
    EXPECT_TRUE (lookTest::samePixels (key (0.004f, false), key (0.0f, false)));
    EXPECT_TRUE (lookTest::samePixels (key (3.0f, false), key (1.0f, false)));
}

TEST (HardwareKey, PressedKeyTurnsItsBodyGradientUpsideDown)
{
    const auto up = key (0.0f, false), down = key (0.0f, true);
    // Body: light at the top when up, at the bottom when down.
    EXPECT_GT (up.getPixelAt (40, 4).getBrightness(), up.getPixelAt (40, 21).getBrightness());
    EXPECT_LT (down.getPixelAt (40, 4).getBrightness(), down.getPixelAt (40, 21).getBrightness());
}

TEST (HardwareKey, TinyKeysDrawWithoutError)
{
    // This test only requires that the calls return; sizes of 0, 0.5 and 1.5 px leave no room for
    // any detail.
    for (auto size : { 0.0f, 0.5f, 1.5f })
        key (1.0f, false, { 2.0f, 2.0f, size, size });
}
} // namespace
