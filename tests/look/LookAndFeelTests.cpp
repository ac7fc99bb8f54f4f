/*
 * Checks the hardware look-and-feel by drawing components and individual look-and-feel calls into
 * images with the lookTest helpers, then counting, locating or comparing pixels. A test usually
 * sets pure red on a colour id or property and looks for reddish pixels to learn whether the
 * drawing used it. `snapshot` sets the look-and-feel on the component itself, so results do not
 * depend on whether the global install in the first test has already run. The tests rely on
 * `getHardwareLookAndFeel` returning one shared instance, which the first test checks by address.
 */
#include <gtest/gtest.h>

#include "look/RenderHelpers.h"
#include "ui/ComponentProperties.h"
#include "ui/Fonts.h"
#include "ui/HardwareLookAndFeel.h"
#include "ui/Palette.h"

namespace
{
// Marker colour: the tests set it on a colour id, and reddish pixels then show that the drawing
// used that id.
const juce::Colour kPureRed { 0xffff0000 };

// Alpha above 100 leaves out faint antialiased edges and glows, so only solid marker ink counts,
// together with a `redExcess` above 60.
auto isReddish = [] (juce::Colour c) { return c.getAlpha() > 100 && lookTest::redExcess (c) > 60; };

juce::Image snapshot (juce::Component& component)
{
    // Set per component, so the snapshot uses this look whether or not it is the process-wide
    // default.
    component.setLookAndFeel (&ui::getHardwareLookAndFeel());
    return component.createComponentSnapshot (component.getLocalBounds());
}

TEST (HardwareLook, InstalledItMakesEveryFontFromAHeightTheEmbeddedTypeface)
{
    const auto embedded = ui::createEmbeddedTypeface();
    // A null typeface skips the test rather than failing it.
    if (embedded == nullptr)
        GTEST_SKIP() << "the typeface resource is not embedded in this build";

    // Installing changes the process-wide default, so every test that runs later in this process
    // also sees it.
    ui::installHardwareLookAndFeel();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &ui::getHardwareLookAndFeel());
    EXPECT_EQ (embedded->getName(), "Space Grotesk");

    auto& look = ui::getHardwareLookAndFeel();
    juce::ComboBox box;
    juce::Label label;
    // Each label is streamed on failure. Fonts asked for by height alone pass only if the default
    // typeface lookup resolves to the embedded face.
    const std::pair<const char*, juce::Font> fonts[] = {
        { "plain font", juce::Font (15.0f) },
        { "tooltip font", juce::Font (13.0f, juce::Font::bold) },  // JUCE's tooltips ask for this
        { "bold helper", ui::makeFont (14.0f, true) },
        { "popup menu", look.getPopupMenuFont() },
        { "combo box", look.getComboBoxFont (box) },
        { "label", look.getLabelFont (label) },
    };
    for (const auto& [what, font] : fonts)
        EXPECT_EQ (font.getTypefacePtr()->getName(), embedded->getName()) << what;

    // Drawn text is the embedded face's.
    auto text = [] (juce::Font font) {
        return lookTest::render (120, 40, [&] (juce::Graphics& g) {
            g.setColour (ui::kWhite);
            g.setFont (font);
            g.drawText ("Quor 120", 0, 0, 120, 40, juce::Justification::centred);
        });
    };
    // A height-only 22 px font must render "Quor 120" pixel for pixel like one built directly from
    // the embedded typeface at the same height.
    juce::Font direct (embedded);
    direct.setHeight (22.0f);
    EXPECT_TRUE (lookTest::samePixels (text (juce::Font (22.0f)), text (direct)));
}

TEST (HardwareLook, FontsHaveTheirStatedHeights)
{
    auto& look = ui::getHardwareLookAndFeel();
    juce::TextButton button;
    juce::ComboBox box;
    juce::Label shortLabel, tallLabel;
    shortLabel.setSize (68, 18);
    tallLabel.setSize (68, 40);
    // The button font follows the height passed in: 20 gives 12.4 and 40 gives 16.5.
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 20).getHeight(), 12.4f);
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 40).getHeight(), 16.5f);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (look.getComboBoxFont (box).getHeight(), 14.5f);
    // The 18-high label gets 18 × 0.72 = 12.96. The 40-high label gets 15.5 rather than 40 × 0.72
    // = 28.8.
    EXPECT_FLOAT_EQ (look.getLabelFont (shortLabel).getHeight(), 18.0f * 0.72f);
    EXPECT_FLOAT_EQ (look.getLabelFont (tallLabel).getHeight(), 15.5f);
}

struct TextButtonFixture : testing::Test
{
    // Every test gets a fresh 80×26 "Panic" button with the look set on it directly.
    TextButtonFixture()
    {
        button.setButtonText ("Panic");
        button.setSize (80, 26);
        button.setLookAndFeel (&ui::getHardwareLookAndFeel());
    }

    juce::TextButton button;
};

TEST_F (TextButtonFixture, BodyIsAlwaysTheDarkKeyAndTheOnColourIsItsLight)
{
    button.setColour (juce::TextButton::buttonColourId, kPureRed);
    // The body ignores `buttonColourId`, so red set there never reaches the pixels.
    EXPECT_EQ (lookTest::countPixels (snapshot (button), isReddish), 0);

    button.setColour (juce::TextButton::buttonOnColourId, kPureRed);
    EXPECT_EQ (lookTest::countPixels (snapshot (button), isReddish), 0);
    button.setToggleState (true, juce::dontSendNotification);
    // The on colour shows only once toggled, and then on more than 80 × 26 / 2 = 1040 pixels.
    EXPECT_GT (lookTest::countPixels (snapshot (button), isReddish), 80 * 26 / 2);

    // A stored light wins over the toggle state.
    button.getProperties().set (ui::kLitAmountProperty, 0.0);
    // A stored light of 0 turns the button dark although its toggle state is still true.
    EXPECT_EQ (lookTest::countPixels (snapshot (button), isReddish), 0);
}

TEST_F (TextButtonFixture, FontSizeZeroOrNegativeIsTheDefaultHeight)
{
    // Baseline with no font size property. The values 0 and -4 must reproduce it exactly, and 20
    // must differ.
    const auto absent = snapshot (button);
    for (double size : { 0.0, -4.0 })
    {
        button.getProperties().set (ui::kFontSizeProperty, size);
        EXPECT_TRUE (lookTest::samePixels (snapshot (button), absent)) << "fontSize " << size;
    }
    button.getProperties().set (ui::kFontSizeProperty, 20.0);
    EXPECT_FALSE (lookTest::samePixels (snapshot (button), absent));
}

TEST_F (TextButtonFixture, HighlightBrightensTheTextOnlyBelowHalfLit)
{
    auto& look = ui::getHardwareLookAndFeel();
    auto text = [&] (bool highlighted) {
        // Only `drawButtonText` is drawn, so any difference comes from the text colour alone.
        return lookTest::render (80, 26, [&] (juce::Graphics& g) { look.drawButtonText (g, button, highlighted, false); });
    };
    button.getProperties().set (ui::kLitAmountProperty, 0.49);
    EXPECT_FALSE (lookTest::samePixels (text (true), text (false)));
    button.getProperties().set (ui::kLitAmountProperty, 0.5);
    // A light of 0.49 still lets the highlight change the text, while 0.5 does not.
    EXPECT_TRUE (lookTest::samePixels (text (true), text (false)));
}

// Builds a 108×30 bar slider with the given range, value and component ID and returns its
// snapshot. The slider is local, so only the image outlives the call.
juce::Image tempoSlider (const juce::String& componentId, double minimum = 40.0, double maximum = 300.0,
                         double value = 120.0)
{
    // Set up as the editor's tempo slider: a bar without a text box.
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setRange (minimum, maximum);
    slider.setValue (value, juce::dontSendNotification);
    slider.setTextValueSuffix (" BPM");
    slider.setComponentID (componentId);
    slider.setSize (108, 30);
    return snapshot (slider);
}

TEST (TempoReadout, OnlyTheExactIdBpmDrawsTheLcd)
{
    // The LCD glass covers the slider's whole height; the bar leaves the top rows empty.
    EXPECT_TRUE (lookTest::isVisible (tempoSlider ("bpm").getPixelAt (54, 2)));
    // Probe (54, 2) sits at the horizontal centre in the top rows. IDs that differ only by case or
    // a trailing space, an empty ID and another name must all leave it empty.
    for (auto id : { "BPM", "bpm ", "", "tempo" })
        EXPECT_FALSE (lookTest::isVisible (tempoSlider (id).getPixelAt (54, 2))) << "id '" << id << "'";
}

TEST (TempoReadout, PositionRailDividesByAtLeastOne)
{
    // A range 0..0.5 at 0.5 fills half of the rail, not all of it. The rail spans the LCD's width less 10.
    const auto image = tempoSlider ("bpm", 0.0, 0.5, 0.5);
    // The visible bounds of the whole image are taken as the LCD. Ink is sampled 5 px above its
    // bottom, with green above 150 counting as lit.
    const auto lcd = lookTest::visibleBounds (image);
    const int railLeft = lcd.getX() + 5, railWidth = lcd.getWidth() - 10;
    auto isInk = [&] (int x) { return image.getPixelAt (x, lcd.getBottom() - 5).getGreen() > 150; };
    // With range 0..0.5 and value 0.5, dividing by max(0.5, 1) = 1 gives 0.5. The rail is
    // therefore lit 4 px left of its midpoint and dark 4 px right of it.
    EXPECT_TRUE (isInk (railLeft + railWidth / 2 - 4));
    EXPECT_FALSE (isInk (railLeft + railWidth / 2 + 4));
}

TEST (BarSlider, ClampsTheThumbToTheTrackAndDefaultsItsFill)
{
    auto& look = ui::getHardwareLookAndFeel();
    juce::Slider slider;
    slider.setColour (juce::Slider::trackColourId, kPureRed);
    auto bar = [&] (float sliderPos) {
        return lookTest::render (140, 30, [&] (juce::Graphics& g) {
            // The track runs from x 20 to 120 inside a 140 px image, leaving room for a thumb past
            // either end.
            look.drawLinearSlider (g, 20, 0, 100, 30, sliderPos, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
        });
    };
    // Left of the track: no fill, thumb centred on x.
    const auto left = bar (5.0f);
    EXPECT_EQ (lookTest::countPixels (left, isReddish), 0);
    // At slider position 5, the thumb is clamped to centre on x 20. Its ink starting at 12 implies
    // a half-width of 8.
    EXPECT_EQ (lookTest::visibleBounds (left).getX(), 12);
    // Beyond it: full fill, thumb centred on x + width.
    const auto right = bar (500.0f);
    EXPECT_TRUE (isReddish (right.getPixelAt (100, 15)));
    // At position 500, the thumb centres on 120 and ends at 120 + 8 = 128.
    EXPECT_EQ (lookTest::visibleBounds (right).getRight(), 128);

    // A nearly transparent track colour (alpha 0x27) is replaced by emerald. The pixel at (40,
    // 15), inside the fill up to 70, must equal emerald exactly.
    slider.setColour (juce::Slider::trackColourId, kPureRed.withAlpha ((juce::uint8) 0x27));
    const auto defaulted = bar (70.0f).getPixelAt (40, 15);
    EXPECT_EQ (defaulted.getARGB(), ui::kEmerald.getARGB());
}

TEST (RotarySlider, RangeSymmetricAboutZeroIsBipolar)
{
    auto& look = ui::getHardwareLookAndFeel();
    auto accentPixels = [&] (double minimum, double maximum) {
        // Draws a 62×62 knob at proportion 0.5 with a red fill colour and counts the red pixels.
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setRange (minimum, maximum);
        slider.setColour (juce::Slider::rotarySliderFillColourId, kPureRed);
        const auto image = lookTest::render (62, 62, [&] (juce::Graphics& g) {
            look.drawRotarySlider (g, 0, 0, 62, 62, 0.5f, 0.0f, 1.0f, slider);
        });
        return lookTest::countPixels (image, isReddish);
    };
    // At the middle the bipolar knob shows only its pointer; the other one a half arc as well.
    EXPECT_GT (accentPixels (0.0, 24.0), accentPixels (-24.0, 24.0) + 100);
}

juce::Image toggle (double lit)
{
    // A 160×26 toggle with a red tick colour and the given stored light.
    juce::ToggleButton button ("Auto");
    button.setSize (160, 26);
    button.setColour (juce::ToggleButton::tickColourId, kPureRed);
    button.getProperties().set (ui::kLitAmountProperty, lit);
    return snapshot (button);
}

TEST (ToggleButton, ThumbSlidesWithTheLightAndTheTrackLightsAboveTheThreshold)
{
    const auto off = toggle (0.0), on = toggle (1.0);
    // Thumb centre at x 14 when off and 34 when on (track centre row 13).
    EXPECT_FALSE (isReddish (off.getPixelAt (34, 13)));
    // When on, the lit track shows red at x 14, while the thumb covers x 34.
    EXPECT_TRUE (isReddish (on.getPixelAt (14, 13)));
    EXPECT_FALSE (isReddish (on.getPixelAt (34, 13)));
    EXPECT_EQ (lookTest::countPixels (off, isReddish), 0);
    // A light of 0.004 stays below the threshold and draws no red, while 0.3 already lights the
    // track.
    EXPECT_EQ (lookTest::countPixels (toggle (0.004), isReddish), 0);
    EXPECT_GT (lookTest::countPixels (toggle (0.3), isReddish), 0);
}

TEST (ComboBox, ChevronKeepsToTheRightEdge)
{
    auto& look = ui::getHardwareLookAndFeel();
    juce::ComboBox box;
    // Button x positions 0, 40 and 200 must all leave the chevron in columns 81 to 90 of the 100
    // px box. The position of 200 is past the box's width.
    for (int buttonX : { 0, 40, 200 })
    {
        const auto image = lookTest::render (100, 26, [&] (juce::Graphics& g) {
            look.drawComboBox (g, 100, 26, false, buttonX, 0, 20, 26, box);
        });
        const auto bright = [] (juce::Colour c) { return c.getAlpha() > 100 && c.getBrightness() > 0.3f; };
        int outside = 0, inside = 0;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 100; ++x)
                if (bright (image.getPixelAt (x, y)))
                    ++(x >= 81 && x <= 90 ? inside : outside);
        EXPECT_GT (inside, 5);
        EXPECT_EQ (outside, 0);
    }
}

TEST (PopupMenu, SectionHeaderRuleRunsFromVioletToCyan)
{
    const auto image = lookTest::render (200, 24, [] (juce::Graphics& g) {
        ui::getHardwareLookAndFeel().drawPopupMenuSectionHeader (g, { 0, 0, 200, 24 }, "Synth");
    });
    // Sampled near the left and right ends of row 4: red above green reads as violet and green
    // above red as cyan. Column 5 is empty because the rule is inset from the left edge.
    const auto left = image.getPixelAt (12, 4), right = image.getPixelAt (187, 4);
    EXPECT_GT (left.getRed(), left.getGreen());
    EXPECT_GT (right.getGreen(), right.getRed());
    EXPECT_FALSE (lookTest::isVisible (image.getPixelAt (5, 4)));
}
} // namespace
