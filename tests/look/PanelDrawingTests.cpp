/*
 * Checks the free panel-drawing functions by rendering each into a small transparent image and
 * checking its visible extent, colours, thresholds and clamping. `getLitAmount` is checked against
 * a button's toggle state and stored property. The header logo cache is process-wide state with a
 * build counter. Its tests read the counter first and compare relative to it, so they do not
 * depend on test order.
 */
#include <gtest/gtest.h>

#include "look/RenderHelpers.h"
#include "ui/ComponentProperties.h"
#include "ui/Palette.h"
#include "ui/PanelDrawing.h"

namespace
{
const juce::Colour kPureRed { 0xffff0000 };

TEST (LitAmount, FollowsTheToggleStateUntilTheButtonStoresALight)
{
    juce::TextButton button;
    // With no stored property, the light follows the toggle state as 0 or 1.
    EXPECT_EQ (ui::getLitAmount (button), 0.0f);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (ui::getLitAmount (button), 1.0f);

    // Once stored, the light wins over the toggle state and is not clamped.
    button.getProperties().set (ui::kLitAmountProperty, 0.3);
    EXPECT_FLOAT_EQ (ui::getLitAmount (button), 0.3f);
    button.setToggleState (false, juce::dontSendNotification);
    button.getProperties().set (ui::kLitAmountProperty, 1.4);
    // A stored value wins over the toggle state and is returned unclamped, so 1.4 stays 1.4.
    EXPECT_FLOAT_EQ (ui::getLitAmount (button), 1.4f);
}

juce::Image led (float brightness, float diameter = 10.0f)
{
    // A red LED centred at (20, 20) in a 40×40 image, 10 px across unless told otherwise.
    return lookTest::render (40, 40, [=] (juce::Graphics& g) { ui::drawLed (g, { 20.0f, 20.0f }, brightness, kPureRed, diameter); });
}

int pixelsOutsideCircle (const juce::Image& image, juce::Point<float> centre, float radius)
{
    // Counts visible pixels whose centres lie more than radius + 1 from the centre. The extra
    // pixel absorbs antialiasing on the bezel edge.
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom (centre) > radius + 1.0f
                && lookTest::isVisible (image.getPixelAt (x, y)))
                ++count;
    return count;
}

TEST (Led, UnlitIsOnlyTheBezel)
{
    const auto dark = led (0.0f);
    EXPECT_EQ (pixelsOutsideCircle (dark, { 20.0f, 20.0f }, 5.0f), 0);
    EXPECT_EQ (lookTest::countPixels (dark, [] (juce::Colour c) { return lookTest::redExcess (c) > 40; }), 0);
    // Brightness 0.004 and −1 both render exactly like an unlit LED.
    EXPECT_TRUE (lookTest::samePixels (led (0.004f), dark));
    EXPECT_TRUE (lookTest::samePixels (led (-1.0f), dark));
}

TEST (Led, LitGlowsBeyondTheBezelAndClampsAtOne)
{
    const auto lit = led (1.0f);
    EXPECT_GT (pixelsOutsideCircle (lit, { 20.0f, 20.0f }, 5.0f), 0);
    EXPECT_GT (lookTest::redExcess (lit.getPixelAt (20, 20)), 100);
    // Brightness 5 renders exactly like 1, so brightness is clamped at one.
    EXPECT_TRUE (lookTest::samePixels (led (5.0f), lit));
}

TEST (Led, TinyLedStillGlowsWithoutError)
{
    // 1 px: the glow radius truncates to 0 and is raised to 1.
    const auto tiny = led (1.0f, 1.0f);
    // With a 1 px diameter, some glow must still fall beyond radius 0.5 + 1.
    EXPECT_GT (pixelsOutsideCircle (tiny, { 20.0f, 20.0f }, 0.5f), 0);
    // A zero diameter only has to draw without error; the image is not checked.
    led (1.0f, 0.0f);
}

struct GlowFixture : testing::Test
{
    GlowFixture()
    {
        // The button sits at (30, 25, 60, 30) in a 120×80 parent. The glow is drawn in parent
        // coordinates, so the image matches the parent's size.
        parent.setBounds (0, 0, 120, 80);
        button.setBounds (30, 25, 60, 30);
        parent.addAndMakeVisible (button);
    }

    juce::Image glow (float amount)
    {
        return lookTest::render (120, 80, [&] (juce::Graphics& g) { ui::drawButtonGlow (g, button, kPureRed, amount, 4.0f); });
    }

    juce::Component parent;
    juce::TextButton button;
};

TEST_F (GlowFixture, DrawsNothingAtTinyOrNegativeAmounts)
{
    for (auto amount : { 0.0f, 0.01f, -0.5f })
        EXPECT_TRUE (lookTest::visibleBounds (glow (amount)).isEmpty()) << "amount " << amount;
}

TEST_F (GlowFixture, HaloesTheButtonInItsParentAndClampsAtOne)
{
    const auto halo = glow (1.0f);
    const auto drawn = lookTest::visibleBounds (halo);
    EXPECT_TRUE (drawn.contains (button.getBounds().expanded (4)));
    // (28, 40) is 2 px left of the button's left edge, halfway down, inside the 4 px halo.
    EXPECT_GT (lookTest::redExcess (halo.getPixelAt (28, 40)), 0);
    EXPECT_FALSE (lookTest::visibleBounds (glow (0.02f)).isEmpty());
    EXPECT_TRUE (lookTest::samePixels (glow (3.0f), halo));
}

TEST (Recess, WithALargeRadiusStaysAPill)
{
    // A 60×10 rectangle with radius 30, more than half its height.
    const auto image = lookTest::render (60, 20, [] (juce::Graphics& g) { ui::drawRecess (g, { 0.0f, 0.0f, 60.0f, 10.0f }, 30.0f); });
    EXPECT_FALSE (lookTest::isVisible (image.getPixelAt (0, 0)));
    EXPECT_TRUE (lookTest::isVisible (image.getPixelAt (30, 5)));
    // The corner stays empty and nothing reaches below y 10, so the large radius does not bulge
    // past the rectangle.
    EXPECT_TRUE (lookTest::visibleBounds (image).getBottom() <= 10);
}

TEST (Screw, SlotTurnsClockwiseWithItsAngle)
{
    auto slotDarkness = [] (float angle, juce::Point<int> probe) {
        const auto image = lookTest::render (40, 40, [=] (juce::Graphics& g) { ui::drawScrew (g, { 20.0f, 20.0f }, angle, 30.0f); });
        // Lower brightness at the probe means the dark slot passes there.
        return image.getPixelAt (probe.x, probe.y).getBrightness();
    };
    // 0 degrees: horizontal slot; 45 degrees turns it clockwise (down at the right, as y points down).
    EXPECT_LT (slotDarkness (0.0f, { 27, 20 }), slotDarkness (0.0f, { 20, 27 }));
    EXPECT_LT (slotDarkness (45.0f, { 25, 25 }), slotDarkness (45.0f, { 25, 15 }));
}

// A plain opaque logo with the size of the real one.
juce::Image plainLogo()
{
    // Opaque white at 2113×512.
    juce::Image logo (juce::Image::ARGB, 2113, 512, true);
    logo.clear (logo.getBounds(), juce::Colours::white);
    return logo;
}

TEST (HeaderLogo, CachesTheShownSizeAndDrawsCentredInTheArea)
{
    const auto logo = plainLogo();
    // Scaling to 87 wide gives 87 × 512 / 2113 ≈ 21 high. Centring in 34 puts the logo at y 12 + 6
    // = 18.
    const juce::Rectangle<int> area (20, 12, 87, 34);
    const int buildsBefore = ui::getHeaderLogoCache().builds;

    const auto image = lookTest::render (140, 60, [&] (juce::Graphics& g) { ui::drawHeaderLogo (g, logo, area); });
    const auto& cache = ui::getHeaderLogoCache();
    EXPECT_EQ (cache.width, 87);
    EXPECT_EQ (cache.height, 21);
    // 297×99 is three times the margin box of 99×33.
    EXPECT_EQ (cache.image.getWidth(), 297);
    EXPECT_EQ (cache.image.getHeight(), 99);

    // Shown at (20, 18, 87, 21); the shadow margin keeps everything inside (14, 12, 99, 33).
    EXPECT_TRUE (juce::Rectangle<int> (14, 12, 99, 33).contains (lookTest::visibleBounds (image)));
    // (60, 28) is inside the logo, (21, 19) is just inside its top-left corner, and (60, 16) is
    // above it, where only faint shadow may fall.
    EXPECT_EQ (image.getPixelAt (60, 28).getARGB(), 0xffffffff);
    EXPECT_GT (image.getPixelAt (21, 19).getAlpha(), 200);
    EXPECT_LT (image.getPixelAt (60, 16).getAlpha(), 40);

    // The same size again draws from the cache, at full strength whatever colour was set before it.
    const auto afterTranslucent = lookTest::render (140, 60, [&] (juce::Graphics& g) {
        // A translucent current colour must not dim the cached draw.
        g.setColour (ui::kWhite.withAlpha (0.3f));
        ui::drawHeaderLogo (g, logo, area);
    });
    EXPECT_TRUE (lookTest::samePixels (afterTranslucent, image));
    // Both draws together cost exactly one build.
    EXPECT_EQ (ui::getHeaderLogoCache().builds, buildsBefore + 1);

    // Another width rebuilds it.
    lookTest::render (140, 60, [&] (juce::Graphics& g) { ui::drawHeaderLogo (g, logo, area.withWidth (100)); });
    // A width of 100 forces a new build.
    EXPECT_EQ (ui::getHeaderLogoCache().builds, buildsBefore + 2);
    EXPECT_EQ (ui::getHeaderLogoCache().width, 100);
}

TEST (HeaderLogo, InvalidLogoOrEmptyAreaDrawsNothingAndKeepsTheCache)
{
    // Saved so the check can show that failed draws leave the cache untouched.
    const int builds = ui::getHeaderLogoCache().builds;
    const int width = ui::getHeaderLogoCache().width;
    const auto logo = plainLogo();
    for (auto [image, area] : { std::pair { juce::Image(), juce::Rectangle<int> (0, 0, 87, 34) },
                                { logo, juce::Rectangle<int> (0, 0, 0, 34) },
                                { logo, juce::Rectangle<int> (0, 0, 2, 34) } })  // 2 px wide: 0 px high
    {
        // A 2 px wide area scales the logo to 2 × 512 / 2113 ≈ 0.48 high, which truncates to 0.
        const auto drawn = lookTest::render (40, 40, [&] (juce::Graphics& g) { ui::drawHeaderLogo (g, image, area); });
        EXPECT_TRUE (lookTest::visibleBounds (drawn).isEmpty());
    }
    EXPECT_EQ (ui::getHeaderLogoCache().builds, builds);
    EXPECT_EQ (ui::getHeaderLogoCache().width, width);
}

TEST (HeaderLogo, ShadowThinsUnderTranslucentLogoPixels)
{
    // A half-transparent logo over its full shadow would come out at about 0.85 brightness; with the
    // shadow halved under it, about 0.92.
    juce::Image logo (juce::Image::ARGB, 300, 100, true);
    logo.clear (logo.getBounds(), juce::Colours::white.withAlpha (0.5f));
    // A half-transparent white logo drawn into a 90×40 area.
    const auto image = lookTest::render (120, 60, [&] (juce::Graphics& g) { ui::drawHeaderLogo (g, logo, { 10, 10, 90, 40 }); });
    const auto c = image.getPixelAt (55, 30);
    // (55, 30) lies inside the logo, where thinner shadow keeps brightness above 0.89. Alpha stays
    // within 24 of 128.
    EXPECT_GT (c.getBrightness(), 0.89f);
    EXPECT_NEAR (c.getAlpha(), 128, 24);
}
} // namespace
