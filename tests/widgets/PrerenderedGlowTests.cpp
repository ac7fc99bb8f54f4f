#include "WidgetTestSupport.h"

#include "ui/KeyboardStrip.h"
#include "ui/MorphBar.h"
#include "ui/OutputPanel.h"
#include "ui/OutputPanelDisplay.h"
#include "ui/Palette.h"
#include "ui/PianoKeyboard.h"
#include "ui/PrerenderedDrawings.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace widgettest;

// The glows the widgets render ahead of use on a worker thread must be the very images their paint
// renders itself, and once they are ready a playing widget must render (blur) nothing.
namespace
{
constexpr int waitMilliseconds = 60000;

bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;

    return true;
}

// A canvas at the pixel scale with the drawing placed 5 px right and 7 px down of its area.
juce::Image paintAtScale (juce::Rectangle<int> area, float scale, const std::function<void (juce::Graphics&, juce::Rectangle<int>)>& paint)
{
    juce::Image canvas (juce::Image::ARGB, juce::roundToInt ((float) (area.getWidth() + 10) * scale),
                        juce::roundToInt ((float) (area.getHeight() + 14) * scale), true);
    juce::Graphics g (canvas);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (juce::Colour (0xff202124));
    paint (g, area.withPosition (5, 7));
    return canvas;
}

// Renders the drawings on the worker and checks each against the message thread's own rendering:
// the image itself, and the canvas the set paints with it and without it, byte for byte.
void expectSameAsMessageThread (const std::vector<ui::PrerenderedDrawings::Drawing>& drawings, float scale, const juce::String& what)
{
    ui::PrerenderedDrawings prerendered;
    prerendered.prepare ({ 1 }, scale, [&] { return drawings; });
    ASSERT_TRUE (prerendered.waitUntilFinished (waitMilliseconds)) << what;

    for (size_t i = 0; i < drawings.size(); ++i)
    {
        const auto& d = drawings[i];
        const auto context = what + ", drawing " + juce::String ((int) i) + " at scale " + juce::String (scale);
        const auto found = prerendered.find (d.key, d.area, scale);
        ASSERT_TRUE (found.image.isValid()) << context;

        EXPECT_TRUE (sameBytes (found.image, ui::CachedDrawing::renderMovable (d.area.getWidth(), d.area.getHeight(), scale, d.painter)))
            << context;

        ui::CachedDrawingSet own { 4 }, fromWorker { 4 };
        const auto byOwn = paintAtScale (d.area, scale, [&] (juce::Graphics& g, juce::Rectangle<int> at) { own.draw (g, at, d.key, d.painter); });
        const auto byWorker = paintAtScale (d.area, scale, [&] (juce::Graphics& g, juce::Rectangle<int> at) {
            fromWorker.draw (g, at, d.key, d.painter, &prerendered);
        });
        EXPECT_EQ (own.renderCount(), 1) << context;
        EXPECT_EQ (fromWorker.renderCount(), 0) << context;
        EXPECT_TRUE (sameBytes (byOwn, byWorker)) << context;
    }
}

std::vector<ui::PrerenderedDrawings::Drawing> every (const std::vector<ui::PrerenderedDrawings::Drawing>& all, size_t step)
{
    std::vector<ui::PrerenderedDrawings::Drawing> picked;
    for (size_t i = 0; i < all.size(); i += step)
        picked.push_back (all[i]);
    return picked;
}
} // namespace

TEST (PrerenderedGlows, WorkerImagesAreTheMessageThreadsByteForByte)
{
    // The morph thumb at every 1/256 px offset (a bar as the editor has it, and others), each
    // strip key in both colours, each piano key for a few roots and sizes; at pixel scales 1 and 2.
    for (const float scale : { 1.0f, 2.0f })
    {
        for (const float height : { 44.0f, 40.0f, 37.5f })
        {
            const auto thumbs = ui::morphThumbGlowDrawings (height);
            EXPECT_EQ (thumbs.size(), 257u);
            expectSameAsMessageThread (scale == 1.0f && height == 44.0f ? thumbs : every (thumbs, 16),
                                       scale, "thumb glows of a bar " + juce::String (height) + " px high");
        }

        for (const auto& strip : { juce::Rectangle<float> (0.0f, 168.0f, 251.0f, 38.0f), { 3.0f, 200.0f, 420.0f, 38.0f } })
            expectSameAsMessageThread (ui::keyboardStripGlowDrawings (strip, 21, 108, { ui::kViolet, ui::kCyan }), scale,
                                       "strip glows, strip " + strip.toString());

        auto processor = makeProcessor();
        ui::PianoKeyboard keyboard (*processor, 'a', 0, ui::kViolet);
        for (const auto& size : { juce::Point<int> (145, 90), { 203, 118 } })
            for (const int root : { 0, 1, 11 })
            {
                keyboard.setSize (size.x, size.y);
                setParameterValue (*processor, "aRoot", (float) root);
                expectSameAsMessageThread (keyboard.soundingGlowDrawings(), scale,
                                           "sounding glows, keyboard " + size.toString() + ", root " + juce::String (root));
            }
    }
}

TEST (PrerenderedGlows, APlayingMorphBarRendersNothingOnceItsGlowsAreReady)
{
    auto processor = makeProcessor();
    setParameterValue (*processor, "autoSweep", 1.0f);
    ui::MorphBar bar (*processor);
    bar.setBounds (0, 0, 277, 44);

    juce::Image canvas (juce::Image::ARGB, 277, 44, true);
    const auto paintAt = [&] (double percent) {
        processor->liveMorphPercent = percent;
        juce::Graphics g (canvas);
        bar.paint (g);
    };

    paintAt (0.0);
    ASSERT_TRUE (bar.getPrerenderedThumbGlows().waitUntilFinished (waitMilliseconds));

    // A sweep in steps that land on ever new sub-pixel offsets, and the ends.
    const auto before = ui::CachedDrawing::totalRenderCount();
    for (int step = 0; step <= 700; ++step)
        paintAt (step * 0.1437);
    paintAt (100.0);
    EXPECT_EQ (ui::CachedDrawing::totalRenderCount(), before);
}

TEST (PrerenderedGlows, KeyboardsRenderNothingForANewSoundingKeyOnceTheirGlowsAreReady)
{
    auto processor = makeProcessor();
    setParameterValue (*processor, "aRoot", 3.0f);
    ui::PianoKeyboard keyboard (*processor, 'a', 0, ui::kViolet);
    keyboard.setBounds (0, 0, 203, 118);

    processor->useBuiltInSound = true;
    ui::OutputPanel panel (*processor);
    panel.setBounds (0, 0, 251, 262);
    // Only the strip: the LCD's glowing note name is text, which the paint renders itself.
    const ui::OutputDisplayAreas areas (ui::OutputDisplayGeometry (251, 262), {});
    juce::RectangleList<int> stripOnly (areas.strip);
    stripOnly.subtract (areas.lcd);

    const auto paint = [&] {
        juce::Image canvas (juce::Image::ARGB, 251, 262, true);
        juce::Graphics g (canvas);
        keyboard.paint (g);
        g.reduceClipRegion (stripOnly);
        panel.paint (g);
    };

    processor->soundingNote = -1;
    paint();
    ASSERT_TRUE (keyboard.getPrerenderedSoundingGlows().waitUntilFinished (waitMilliseconds));
    ASSERT_TRUE (panel.getPrerenderedStripGlows().waitUntilFinished (waitMilliseconds));

    const auto before = ui::CachedDrawing::totalRenderCount();
    for (const int scale : { 0, 1 })
        for (int note = 21; note <= 108; ++note)
        {
            processor->soundingNote = note;
            processor->lastNote = note;
            processor->lastNoteScale = scale;
            processor->lastNoteIndex = (note - 3) % 12;
            processor->lastVelocity = 30 + note;
            paint();
        }
    EXPECT_EQ (ui::CachedDrawing::totalRenderCount(), before);
}

TEST (PrerenderedGlows, ANewSizeStartsAfreshAndLeavesNoWorkerBehind)
{
    auto processor = makeProcessor();
    setParameterValue (*processor, "autoSweep", 1.0f);
    processor->liveMorphPercent = 37.0;

    // Sizes change while the worker runs, and the bar paints meanwhile, taking what is ready; the
    // bar goes while its worker runs.
    {
        ui::MorphBar bar (*processor);
        for (const int height : { 44, 30, 52, 44 })
        {
            bar.setBounds (0, 0, 300, height);
            juce::Image canvas (juce::Image::ARGB, 300, height, true);
            for (int step = 0; step < 40; ++step)
            {
                processor->liveMorphPercent = 37.0 + step * 0.0731;
                juce::Graphics g (canvas);
                bar.paint (g);
            }
        }

        ASSERT_TRUE (bar.getPrerenderedThumbGlows().waitUntilFinished (waitMilliseconds));
        const auto drawings = ui::morphThumbGlowDrawings (44.0f);
        for (const auto& d : drawings)
            EXPECT_TRUE (bar.getPrerenderedThumbGlows().find (d.key, d.area, 1.0f).image.isValid());
        EXPECT_FALSE (bar.getPrerenderedThumbGlows().find (ui::morphThumbGlowDrawings (30.0f)[0].key, drawings[0].area.withHeight (54), 1.0f)
                          .image.isValid());
        EXPECT_FALSE (bar.getPrerenderedThumbGlows().find (drawings[0].key, drawings[0].area, 2.0f).image.isValid());
    }

    ui::MorphBar goneWhileRendering (*processor);
    goneWhileRendering.setBounds (0, 0, 300, 44);
    juce::Image canvas (juce::Image::ARGB, 300, 44, true);
    juce::Graphics g (canvas);
    goneWhileRendering.paint (g);
}
