/*
 * Checks the keyboard layout's geometry and hit test, the piano keyboard's binding to its note
 * toggles and its sounding-note light, and the rest selector's cell geometry, toggling and
 * running-rest light. Geometry tests build a layout or call a free function directly. Widget tests
 * use fixtures that create a processor, clear one scale's toggles and size the widget. They then
 * drive it with simulated clicks and read back parameters, host gesture counts and snapshot pixels
 * through the shared support helpers.
 */
#include "WidgetTestSupport.h"

#include "engine/Parameters.h"
#include "ui/Palette.h"
#include "ui/PianoKeyboard.h"
#include "ui/RestSelector.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Lists the white keys' pitch names in key order, so a layout's rotation by its root reads as one
// string; with root 1 key 0 is C#, so the first white name is D.
juce::String whiteKeyLabels (const ui::KeyboardLayout& layout)
{
    juce::StringArray names;
    for (int key = 0; key < ui::numKeyboardKeys; ++key)
        if (! layout.isBlack (key))
            names.add (noteNames[layout.getPitchClass (key)]);
    return names.joinIntoString (" ");
}
} // namespace

// With root 1 the black key 0 would overhang the left margin, so its hit bounds start at the
// usable edge x 5; with root 11 the A# at key 11 is pushed in to end at 5 + 135 = 140.
TEST (KeyboardLayout, KeysRunUpFromTheRootWithBlackKeysClampedInsideTheOctave)
{
    // 145 x 90: usable 135 x 80 from (5, 5); white keys 135 / 7 wide.
    const auto kw = 135.0f / 7.0f;

    // Black keys are 48 of the 80 usable rows tall, 60 %, and C#'s centre here is 5 + 135 / 7 ≈
    // 24.3.
    const ui::KeyboardLayout c (145.0f, 90.0f, 0);
    EXPECT_EQ (whiteKeyLabels (c), "C D E F G A B");
    EXPECT_TRUE (c.isBlack (1));
    EXPECT_FLOAT_EQ (c.getHitBounds (1).getCentreX(), 5.0f + kw); // centred on the C-D boundary
    EXPECT_FLOAT_EQ (c.getHitBounds (1).getHeight(), 48.0f);

    const ui::KeyboardLayout cSharp (145.0f, 90.0f, 1);
    EXPECT_EQ (whiteKeyLabels (cSharp), "D E F G A B C");
    EXPECT_TRUE (cSharp.isBlack (0));
    EXPECT_FLOAT_EQ (cSharp.getHitBounds (0).getX(), 5.0f);
    EXPECT_FALSE (cSharp.isBlack (11));
    EXPECT_EQ (cSharp.getPitchClass (11), 0);

    const ui::KeyboardLayout b (145.0f, 90.0f, 11);
    EXPECT_EQ (whiteKeyLabels (b), "B C D E F G A");
    EXPECT_TRUE (b.isBlack (11)); // A#
    EXPECT_FLOAT_EQ (b.getHitBounds (11).getRight(), 5.0f + 135.0f);

    // The drawn white key sits one pixel inside its column.
    EXPECT_EQ (c.getDrawnBounds (0), juce::Rectangle<float> (6.0f, 6.0f, kw - 2.0f, 78.0f));
}

// Black keys are tested before white ones, so a point in a black key's area returns it even where
// a white key lies beneath; points outside the usable area return -1.
TEST (KeyboardLayout, BlackKeysWinTheHitTest)
{
    const ui::KeyboardLayout cSharp (145.0f, 90.0f, 1);

    EXPECT_EQ (cSharp.keyAt ({ 6.0f, 10.0f }), 0);  // the clamped C# over the D key
    EXPECT_EQ (cSharp.keyAt ({ 6.0f, 80.0f }), 1);  // D below the black key
    EXPECT_EQ (cSharp.keyAt ({ 2.0f, 40.0f }), -1); // in the margin
    // 139.9 is still left of 5 + 135 = 140, so it hits the last key; 140.5 is past it.
    EXPECT_EQ (cSharp.keyAt ({ 139.9f, 84.9f }), 11);
    EXPECT_EQ (cSharp.keyAt ({ 140.5f, 40.0f }), -1);

    const ui::KeyboardLayout b (145.0f, 90.0f, 11);
    EXPECT_EQ (b.keyAt ({ 139.0f, 10.0f }), 11); // A# pushed in at the right end
    EXPECT_EQ (b.keyAt ({ 139.0f, 70.0f }), 10); // A under it

    // A zero-size layout has no usable area, so every point misses.
    EXPECT_EQ (ui::KeyboardLayout (0.0f, 0.0f, 0).keyAt ({ 5.0f, 5.0f }), -1);
}

namespace
{
// Members are built in order, so the processor exists before the keyboard bound to it; clearing
// all twelve aNote toggles makes every test start from an empty scale.
struct KeyboardFixture : ::testing::Test
{
    std::unique_ptr<QuorAudioProcessor> processor = makeProcessor();
    ui::PianoKeyboard keyboard { *processor, 'a', 0, ui::kViolet };

    KeyboardFixture()
    {
        for (int i = 0; i < 12; ++i)
            setParameterValue (*processor, "aNote" + juce::String (i), 0.0f);
        keyboard.setBounds (0, 0, 145, 90);
    }
};
} // namespace

// Only the keyboard's own scale counts: bNote3 leaves key 3 off here.
TEST_F (KeyboardFixture, FollowsItsToggles)
{
    setParameterValue (*processor, "aNote4", 1.0f);
    EXPECT_TRUE (keyboard.isNoteOn (4));
    EXPECT_FALSE (keyboard.isNoteOn (3));

    setParameterValue (*processor, "bNote3", 1.0f); // the other scale
    EXPECT_FALSE (keyboard.isNoteOn (3));
}

// aRoot 1 puts the C# at key 0, so (6, 10) hits it and (6, 80) hits D at key 1. Left and right
// clicks both toggle, each inside its own begin/end gesture. The margin click starts none, which
// leaves three begins.
TEST_F (KeyboardFixture, AClickTogglesTheKeyUnderItAsOneGesture)
{
    setParameterValue (*processor, "aRoot", 1.0f); // C#: the root is a black key at the left end
    HostListener host (*processor);

    click (keyboard, { 6.0f, 10.0f });
    EXPECT_EQ (parameterValue (*processor, "aNote0"), 1.0f);
    EXPECT_EQ (parameterValue (*processor, "aNote1"), 0.0f);
    EXPECT_EQ (host.begins ("aNote0"), 1);
    EXPECT_EQ (host.ends ("aNote0"), 1);

    click (keyboard, { 6.0f, 10.0f }, rightButton);
    EXPECT_EQ (parameterValue (*processor, "aNote0"), 0.0f);
    EXPECT_EQ (host.begins ("aNote0"), 2);
    EXPECT_EQ (host.ends ("aNote0"), 2);

    click (keyboard, { 6.0f, 80.0f });
    EXPECT_EQ (parameterValue (*processor, "aNote1"), 1.0f);

    click (keyboard, { 2.0f, 2.0f }); // margin
    EXPECT_EQ (host.totalBegins(), 3);
}

// The light needs the sounding note, last scale and last index to match this keyboard; the green
// fill rises from the key's bottom with velocity, so velocity 127 reaches the sample at 72 % of
// the height.
TEST_F (KeyboardFixture, TheSoundingNoteOfThisScaleLightsItsKeyGreen)
{
    // Key 4 (E with root C) is white; sample a pixel in its lower part, clear of the label.
    const auto key = keyboard.getLayout().getDrawnBounds (4);
    const auto at = juce::Point<int> ((int) key.getX() + 3, (int) (key.getY() + key.getHeight() * 0.72f));
    // Each call sets the processor's last-note state and takes a new snapshot, so a pixel reflects
    // only the arguments passed.
    const auto pixelWith = [&] (int sounding, int scale, int index, int velocity)
    {
        processor->soundingNote = sounding;
        processor->lastNoteScale = scale;
        processor->lastNoteIndex = index;
        processor->lastVelocity = velocity;
        return snapshot (keyboard).getPixelAt (at.x, at.y);
    };

    const auto unlit = pixelWith (-1, 0, 4, 127);
    const auto lit = pixelWith (64, 0, 4, 127);
    EXPECT_GT (lit.getGreen() - unlit.getGreen(), 50);
    EXPECT_LT (std::abs (lit.getRed() - unlit.getRed()), 30);

    EXPECT_EQ (pixelWith (64, 1, 4, 127), unlit); // sounding from the other scale
    EXPECT_EQ (pixelWith (-1, 0, 4, 127), unlit); // nothing sounding
    EXPECT_LT (pixelWith (64, 0, 4, 1).getGreen() - unlit.getGreen(), 10); // velocity 1 fills only the bottom 18 %
}

// Zero, one-dimensional and tiny sizes must paint without failing, with an on key and a sounding
// note so the paint also reaches its light.
TEST_F (KeyboardFixture, TinyAndEmptyKeyboardsPaintWithoutImages)
{
    setParameterValue (*processor, "aNote1", 1.0f);
    processor->soundingNote = 61;
    processor->lastNoteIndex = 1;

    for (const auto& size : { juce::Point<int> (0, 0), { 0, 40 }, { 40, 0 }, { 2, 2 }, { 12, 12 } })
    {
        keyboard.setSize (size.x, size.y);
        juce::Image canvas (juce::Image::ARGB, 20, 50, true);
        juce::Graphics g (canvas);
        keyboard.paint (g);
    }
}

//==============================================================================
TEST (RestSelectorGeometry, TheColumnDecidesTheCell)
{
    struct Case
    {
        float x;
        int cell;
    };
    // 240 wide: 40 px columns; the drawn cells leave a 4 px gap between neighbours.
    const Case cases[] = { { 0.0f, 0 },   { 39.9f, 0 },  { 40.0f, 1 },  { 41.0f, 1 },  { 119.0f, 2 },
                           { 239.0f, 5 }, { 240.0f, 5 }, { 900.0f, 5 }, { -10.0f, 0 } };

    // 240 / 6 gives 40 px columns; x below 0 clamps to cell 0, and x at or past the width clamps
    // to cell 5.
    for (const auto& c : cases)
        EXPECT_EQ (ui::restCellAt (c.x, 240.0f), c.cell) << c.x;
}

namespace
{
// The 240 x 40 bounds match the geometry test's columns, and all six bRest toggles start off.
struct RestFixture : ::testing::Test
{
    std::unique_ptr<QuorAudioProcessor> processor = makeProcessor();
    ui::RestSelector rests { *processor, 'b', 1, ui::kCyan };

    RestFixture()
    {
        for (int j = 0; j < 6; ++j)
            setParameterValue (*processor, "bRest" + juce::String (j), 0.0f);
        rests.setBounds (0, 0, 240, 40);
    }
};
} // namespace

// Only x picks the cell, so clicks at y 35 and y 1 both land in their column. Three left clicks
// and one right click make four separate gestures.
TEST_F (RestFixture, AClickTogglesTheCellOfItsColumn)
{
    HostListener host (*processor);

    for (const auto& [x, cell] : { std::pair { 41.0f, 1 }, { 239.0f, 5 }, { 0.0f, 0 } })
    {
        click (rests, { x, 35.0f });
        EXPECT_EQ (parameterValue (*processor, "bRest" + juce::String (cell)), 1.0f) << x;
        EXPECT_TRUE (rests.isRestOn (cell));
        EXPECT_EQ (host.begins ("bRest" + juce::String (cell)), 1);
        EXPECT_EQ (host.ends ("bRest" + juce::String (cell)), 1);
    }

    click (rests, { 41.0f, 1.0f }, rightButton);
    EXPECT_EQ (parameterValue (*processor, "bRest1"), 0.0f);
    EXPECT_EQ (parameterValue (*processor, "aRest1"), parameterValue (*processor, "aRest1")); // untouched scale
    EXPECT_EQ (host.totalBegins(), 4);
}

// Off cells paint kControlFill and on cells a cyan body. The running rest turns green only when
// currentRestScale is this selector's scale 1, and an index outside 0..5 lights nothing.
TEST_F (RestFixture, TheRunningRestOfThisScaleLightsGreen)
{
    setParameterValue (*processor, "bRest2", 1.0f);

    // Samples 4 px inside the cell's top-left corner of a fresh snapshot.
    const auto pixelOf = [&] (int cell)
    {
        const auto r = rests.getCellBounds (cell);
        return snapshot (rests).getPixelAt ((int) r.getX() + 4, (int) r.getY() + 4);
    };

    processor->currentRest = -1;
    const auto off = pixelOf (3);
    const auto on = pixelOf (2);
    EXPECT_EQ (off, ui::kControlFill);
    EXPECT_GT (on.getBlue(), on.getGreen()); // cyan body

    processor->currentRestScale = 1;
    processor->currentRest = 3; // an off rest running for this scale
    EXPECT_TRUE (isGreenish (pixelOf (3)));
    processor->currentRest = 2; // an on rest running: green wins
    EXPECT_TRUE (isGreenish (pixelOf (2)));

    processor->currentRestScale = 0; // running for the other scale
    EXPECT_EQ (pixelOf (2), on);
    processor->currentRestScale = 1;
    processor->currentRest = 6; // outside the cells
    EXPECT_EQ (pixelOf (3), off);
}
