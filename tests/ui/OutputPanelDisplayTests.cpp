#include "engine/QuorAudioProcessor.h"
#include "look/RenderHelpers.h"
#include "ui/Fonts.h"
#include "ui/HardwareLookAndFeel.h"
#include "ui/OutputPanelDisplay.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace ui;

TEST (OutputPanelDisplay, MidiNoteNames)
{
    EXPECT_EQ (midiNoteName (60), "C3");
    EXPECT_EQ (midiNoteName (0), "C-2");
    EXPECT_EQ (midiNoteName (21), "A-1");
    EXPECT_EQ (midiNoteName (108), "C7");
    EXPECT_EQ (midiNoteName (127), "G8");
    EXPECT_EQ (midiNoteName (-1), "-");
}

TEST (OutputPanelDisplay, BarAndBeatCounter)
{
    struct Case
    {
        double beat;
        bool playing;
        const char *bar, *beatText;
    };
    const Case cases[] = {
        { 0.0, true, "BAR 1", "BEAT 1" },  { 5.5, true, "BAR 2", "BEAT 2" }, { 7.99, true, "BAR 2", "BEAT 4" },
        { 37.0, false, "BAR 1", "BEAT 1" }, { -1.5, true, "BAR 1", "BEAT 3" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (barCounterText (c.beat, c.playing), c.bar) << c.beat;
        EXPECT_EQ (beatCounterText (c.beat, c.playing), c.beatText) << c.beat;
    }
}

TEST (OutputPanelDisplay, MeterAndStripLevels)
{
    EXPECT_FLOAT_EQ (meterLevelForPeak (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (meterLevelForPeak (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (meterLevelForPeak (2.0f), 1.0f);
    EXPECT_NEAR (meterLevelForPeak (0.5f), (48.0f - 6.0206f) / 48.0f, 1e-4f);
    EXPECT_FLOAT_EQ (stripLevelForVelocity (127), 0.999f);
    EXPECT_FLOAT_EQ (stripLevelForVelocity (5), 0.15f);
    EXPECT_NEAR (stripLevelForVelocity (64), 64.0f / 127.0f, 1e-6f);
}

TEST (OutputPanelDisplay, StripAndHistoryNeedRoomBelowTheLcd)
{
    // 108 top + 54 LCD + 6 gap + 78 = 246.
    EXPECT_TRUE (OutputDisplayGeometry (251, 246).showsStripAndHistory);
    EXPECT_FALSE (OutputDisplayGeometry (251, 245).showsStripAndHistory);

    const OutputDisplayGeometry geometry (251, 262);
    EXPECT_EQ (geometry.lcd, juce::Rectangle<float> (0, 108, 251, 54));
    EXPECT_EQ (geometry.strip, juce::Rectangle<float> (0, 168, 251, 38));
    EXPECT_EQ (geometry.historyTitle.getY(), 212.0f);
    EXPECT_EQ (geometry.historyRow, juce::Rectangle<float> (0, 228, 251, 28));
}

namespace
{
struct DisplayFixture : ::testing::Test
{
    DisplayFixture() { installHardwareLookAndFeel(); }

    juce::Image paint (int scale = 1)
    {
        juce::Image image (juce::Image::ARGB, 251 * scale, 262 * scale, true);
        paintInto (image, image.getBounds(), scale);
        return image;
    }

    // Paints into the image (the panel as big as the image at scale 1) within the clip.
    void paintInto (juce::Image& image, juce::Rectangle<int> clip, int scale = 1)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        OutputDisplayControls controls;
        controls.transposeKnob = { 20, 40, 50, 50 };
        controls.synthVolKnob = { 100, 40, 50, 50 };
        controls.meter = { 200, 30, 12, 60 };
        controls.showsBuiltInSound = processor.useBuiltInSound;
        paintOutputPanelDisplay (g, processor, image.getBounds(), controls, levelHold);
    }

    QuorAudioProcessor processor;
    float levelHold = 0.0f;
};
} // namespace

TEST_F (DisplayFixture, StatusLedFollowsTheSoundingNote)
{
    const auto dark = paint().getPixelAt (20, 108 + 26);
    processor.soundingNote = 64;
    processor.lastVelocity = 100;
    const auto lit = paint().getPixelAt (20, 108 + 26);
    EXPECT_GT (lit.getGreen(), dark.getGreen() + 60);
}

TEST_F (DisplayFixture, MeterHoldDecaysPerPaint)
{
    processor.outputPeak = 0.5f;
    paint();
    EXPECT_FLOAT_EQ (levelHold, 0.5f);
    processor.outputPeak = 0.0f;
    paint();
    EXPECT_FLOAT_EQ (levelHold, 0.5f * 0.82f);

    // With MIDI out there is no meter and the hold stays as it was.
    processor.useBuiltInSound = false;
    paint();
    EXPECT_FLOAT_EQ (levelHold, 0.5f * 0.82f);

    // Paints left out (the window off screen) are made up for by the same decay; any number of them
    // ends at zero.
    processor.useBuiltInSound = true;
    paint();
    paint();
    EXPECT_EQ (levelHold, ui::levelHoldAfterPaints (0.5f, 3));
    EXPECT_EQ (ui::levelHoldAfterPaints (0.5f, std::numeric_limits<int>::max()), 0.0f);
}

TEST_F (DisplayFixture, HistoryDrawsTheNewestEventsAtTheRight)
{
    const auto empty = paint();
    const auto rowPixelColour = [] (const juce::Image& image) {
        int coloured = 0;
        for (int x = 150; x < 251; ++x)
            for (int y = 230; y < 254; ++y)
                coloured += image.getPixelAt (x, y).getSaturation() > 0.5f ? 1 : 0;
        return coloured;
    };
    EXPECT_EQ (rowPixelColour (empty), 0);

    // Three notes of Vazad B, velocity 100.
    for (int k = 0; k < 3; ++k)
        processor.eventRing[(size_t) k] = (60 + k) | (1 << 8) | (100 << 10);
    processor.eventCount = 3;
    EXPECT_GT (rowPixelColour (paint()), 20);
}

TEST_F (DisplayFixture, TheRestReadoutIsSlanted)
{
    // Drawn three times larger so the slant spans several pixels.
    constexpr int scale = 3;
    const auto beforeFirstNote = paint (scale); // the readout shows "-"
    processor.currentRest = 4;
    const auto resting = paint (scale); // "rest 1/8"

    // The readout box lies between the LED cell and the bar column; "est 1/8" is compared, right of
    // where the "-" was.
    const juce::Rectangle<int> box (32, 112, 123, 46), words (48 * scale, 112 * scale, 107 * scale, 46 * scale);
    const auto slanted = lookTest::difference (resting, beforeFirstNote).getClippedImage (words);
    auto uprightOnScreen = beforeFirstNote.createCopy();
    {
        juce::Graphics g (uprightOnScreen);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        g.setColour (kEmerald.withAlpha (0.4f));
        g.setFont (makeFont (20.0f));
        g.drawText ("rest 1/8", box.toFloat(), juce::Justification::centredLeft, true);
    }
    const auto upright = lookTest::difference (uprightOnScreen, beforeFirstNote).getClippedImage (words);

    ASSERT_GT (lookTest::ink (upright), 100.0);
    EXPECT_NEAR (lookTest::ink (slanted), lookTest::ink (upright), 0.15 * lookTest::ink (upright));
    EXPECT_GT (lookTest::inkLean (slanted), lookTest::inkLean (upright) + 0.04 * 20.0 * scale);
}

TEST_F (DisplayFixture, TheGlowingNoteNameStaysInsideTheLcd)
{
    // A change of the readout repaints the LCD alone: the name of every note, glowing in either
    // scale's colour, at pixel scales 1 and 2, changes no pixel outside it. The panel is too short
    // for the strip, whose light follows the note as well.
    constexpr int height = 200;
    const OutputDisplayGeometry geometry (251, height);
    ASSERT_FALSE (geometry.showsStripAndHistory);
    const auto lcd = OutputDisplayAreas (geometry, {}).lcd;
    EXPECT_EQ (lcd, juce::Rectangle<int> (0, 108, 251, 54));

    const auto paintPanel = [this] (int scale) {
        juce::Image image (juce::Image::ARGB, 251 * scale, height * scale, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        paintOutputPanelDisplay (g, processor, { 251, height }, {}, levelHold);
        return image;
    };

    for (const int scale : { 1, 2 })
    {
        processor.soundingNote = -1;
        processor.lastNote = -1;
        const auto silent = paintPanel (scale);

        for (const int side : { 0, 1 })
            for (int note = 0; note < 128; ++note)
            {
                processor.soundingNote = note;
                processor.lastNote = note;
                processor.lastNoteScale = side;
                const auto glowing = paintPanel (scale);

                // The LCD spans the panel's width: outside it lie whole rows.
                const juce::Image::BitmapData a (glowing, juce::Image::BitmapData::readOnly), b (silent, juce::Image::BitmapData::readOnly);
                int changedRows = 0, changedLcdRows = 0;
                for (int y = 0; y < glowing.getHeight(); ++y)
                    if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (a.width * a.pixelStride)) != 0)
                        ++(y < lcd.getY() * scale || y >= lcd.getBottom() * scale ? changedRows : changedLcdRows);
                EXPECT_EQ (changedRows, 0) << midiNoteName (note) << ", side " << side << ", scale " << scale;
                EXPECT_GT (changedLcdRows, 20 * scale) << midiNoteName (note) << ", side " << side << ", scale " << scale;
            }
    }
}

TEST_F (DisplayFixture, ANewEventRepaintsTheHistoryRowAlone)
{
    // Painted over the frame before, the history's row alone shows byte for byte what a full paint
    // shows after each new event (notes of both scales, low and high, with their velocities, and
    // rests), from the first event to a full row and beyond.
    const auto row = OutputDisplayAreas (OutputDisplayGeometry (251, 262), {}).history;
    EXPECT_EQ (row, juce::Rectangle<int> (0, 228, 251, 28));

    auto before = paint();
    for (uint32_t count = 1; count <= 40; ++count)
    {
        const int k = (int) count;
        const int entry = k % 7 == 3 ? ((k % 6) | (1 << 9) | ((k & 1) << 8))
                                     : (((k * 37) % 128) | ((k & 1) << 8) | (((k * 29) % 128) << 10));
        processor.eventRing[(count - 1) % QuorAudioProcessor::eventRingSize] = entry;
        processor.eventCount = count;

        const auto full = paint();
        auto repainted = before.createCopy();
        repainted.clear (row);
        paintInto (repainted, row);
        EXPECT_TRUE (lookTest::samePixels (repainted, full)) << count << " events";
        before = full;
    }
}
