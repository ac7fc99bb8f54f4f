#include "EditorTestFixture.h"

#include "support/RepaintRecorder.h"
#include "ui/OpaqueCover.h"

#include <cmath>
#include <optional>

namespace
{
// The standalone application's window as JUCE's standalone wrapper builds it: a document window in
// the look's window colour, minimise and close buttons, an "Options" button in the title bar, and
// the editor inside a content component that paints nothing.
class StandaloneLikeWindow : public juce::DocumentWindow
{
public:
    explicit StandaloneLikeWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("Quor Vazad Zindler",
                                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                minimiseButton | closeButton, false)
    {
        setTitleBarButtonsRequired (minimiseButton | closeButton, false);
        Component::addAndMakeVisible (options);
        content.setSize (editor.getWidth(), editor.getHeight());
        content.addAndMakeVisible (editor);
        setContentNonOwned (&content, true);
        setResizable (editor.isResizable(), false);
    }

    ~StandaloneLikeWindow() override { clearContentComponent(); }

    void resized() override
    {
        juce::DocumentWindow::resized();
        options.setBounds (8, 6, 60, getTitleBarHeight() - 8);
    }

private:
    juce::Component content;
    juce::TextButton options { "Options" };
};

// A host's view of a plug-in's editor as JUCE's VST3 wrapper makes it: opaque, black under the editor.
class HostView : public juce::Component
{
public:
    explicit HostView (juce::Component& editor)
    {
        setOpaque (true);
        setSize (editor.getWidth(), editor.getHeight());
        addAndMakeVisible (editor);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// An editor in its window, painted as the window paints it: either as built, or as the reference
// that leaves nothing out for being covered (the editor not opaque, every layer painted in full).
struct Rig
{
    Rig (bool standalone, bool referenceToUse) : fixture (standalone), reference (referenceToUse)
    {
        if (reference)
            fixture.editor->setOpaque (false);

        if (standalone)
            frame = std::make_unique<StandaloneLikeWindow> (*fixture.editor);
        else
            frame = std::make_unique<HostView> (*fixture.editor);

        recorder = std::make_unique<RepaintRecorder> (*frame);
        image = juce::Image (juce::Image::ARGB, frame->getWidth(), frame->getHeight(), true);
        paint ({ image.getBounds() });
    }

    ~Rig()
    {
        recorder.reset();
        frame.reset();
    }

    void paint (const juce::RectangleList<int>& region)
    {
        std::optional<ui::ScopedOcclusionOff> off;
        if (reference)
            off.emplace();
        recorder->paintRegion (image, region);
    }

    void paintPending() { paint (recorder->takeDirtyRegion()); }

    // The whole window at a pixel scale.
    juce::Image snapshot (float scale)
    {
        std::optional<ui::ScopedOcclusionOff> off;
        if (reference)
            off.emplace();
        juce::Image shot (juce::Image::ARGB, juce::roundToInt ((float) frame->getWidth() * scale),
                          juce::roundToInt ((float) frame->getHeight() * scale), true);
        juce::Graphics g (shot);
        g.addTransform (juce::AffineTransform::scale (scale));
        frame->paintEntireComponent (g, true);
        return shot;
    }

    EditorFixture fixture;
    const bool reference;
    std::unique_ptr<juce::Component> frame;
    std::unique_ptr<RepaintRecorder> recorder;
    juce::Image image;
};

// Whether two images hold the same bytes; where they differ, how many pixels do and where the
// first is.
testing::AssertionResult sameBytes (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return testing::AssertionFailure() << "sizes differ";

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (a.getWidth() * da.pixelStride);
    int differing = 0;
    juce::Point<int> first;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) == 0)
            continue;

        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0 && differing++ == 0)
                first = { x, y };
    }

    if (differing == 0)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << differing << " pixels differ, the first at " << first.x << ", " << first.y;
}

// One step of what the processor shows, as the audio thread and the user would change it.
void applyStep (EditorFixture& f, int step)
{
    auto& p = *f.processor;
    static constexpr float sweep[] = { 0.0f, 0.02f, 0.7f, 1.49f, 1.6f, 7.9f, 8.3f, 12.5f, 33.3f, 50.0f, 66.6f, 91.7f, 99.2f, 99.97f, 100.0f };
    const int phase = step % 11;

    p.isPlaying = step > 2 && step % 37 < 33;
    p.transportPlaying = p.isPlaying.load();
    p.liveMorphPercent = step < 15 ? sweep[step] : std::fmod (3.7 * step, 100.0);
    p.soundingNote = phase == 4 ? -1 : (phase == 9 ? 12 : 48 + (step * 7) % 40);
    p.currentRest = phase == 4 ? step % 6 : -1;
    p.currentRestScale = step % 2;
    p.lastNote = 48 + (step * 7) % 40;
    p.lastNoteScale = (step / 3) % 2;
    p.lastNoteIndex = step % 12; // white and black keys, root and last
    p.lastVelocity = 20 + (step * 13) % 107;
    p.currentBeat = 0.37 * step;
    p.outputPeak = step > 70 ? 0.0f : 0.09f * (float) (step % 11);
    p.randomIntervalIndex = step % 5;
    p.randomLengthIndex = step % 4;

    const auto count = p.eventCount.load();
    p.eventRing[count % QuorAudioProcessor::eventRingSize] = phase == 4 ? (p.currentRest.load() | (1 << 9))
                                                                        : (p.lastNote.load() | (p.lastNoteScale.load() << 8) | (p.lastVelocity.load() << 10));
    p.eventCount = count + 1;

    switch (step)
    {
        case 1: f.set ("autoSweep", 1.0f); break;
        case 8: f.set ("tempoSource", 1.0f); break;
        case 16: f.set ("aNote3", 1.0f); f.set ("bNote1", 1.0f); break;
        case 20: f.set ("aRest2", 1.0f); break;
        case 24: f.set ("intervalMode", 1.0f); f.set ("lengthMode", 2.0f); break;
        case 28: f.set ("bRoot", 4.0f); break;
        case 32: f.set ("tempoSource", 0.0f); p.useBuiltInSound = ! p.useBuiltInSound.load(); break;
        case 36: f.set ("morphDurMode", 1.0f); break;
        case 40: f.set ("freeze", 1.0f); f.editor->highlightPresetButton (3); break;
        case 44: p.useBuiltInSound = ! p.useBuiltInSound.load(); break;
        case 48: f.set ("intervalMode", 2.0f); break;
        case 52: f.set ("autoSweep", 0.0f); f.set ("morphPos", 100.0f); break;
        case 56: f.set ("morphPos", 0.0f); break;
        case 60: f.set ("morphPos", 42.0f); f.set ("freeze", 0.0f); break;
        case 64: f.set ("autoSweep", 1.0f); p.useBuiltInSound = ! p.useBuiltInSound.load(); break;
        default: break;
    }
}
} // namespace

// The window shows exactly what it shows with every layer painted in full: after each tick of a
// played session (notes on every kind of key, rests, a sweep through the ends and the panels'
// fades, both tempo sources, changes of output, modes and keys), after a full repaint, and at
// other pixel scales.
TEST (EditorOcclusion, TheWindowShowsWhatPaintingEverythingShows)
{
    for (const bool standalone : { true, false })
    {
        SCOPED_TRACE (standalone ? "standalone window" : "plug-in in a host's view");
        Rig occluded (standalone, false), reference (standalone, true);
        ASSERT_TRUE (sameBytes (occluded.image, reference.image));

        // The plug-in differs in its tempo source, which changes in the first steps.
        for (int step = 0; step < (standalone ? 76 : 36); ++step)
        {
            for (auto* rig : { &occluded, &reference })
            {
                applyStep (rig->fixture, step);
                rig->fixture.editor->timerCallback();

                // The scale panels fade, a few frames a tick, when the morph reaches or leaves an end.
                for (int frame = 0; frame < 3 && rig->fixture.editor->panelFader.isTimerRunning(); ++frame)
                    rig->fixture.editor->panelFader.timerCallback();

                rig->paintPending();
            }
            ASSERT_TRUE (sameBytes (occluded.image, reference.image)) << "after step " << step;
        }

        for (auto* rig : { &occluded, &reference })
            rig->paint ({ rig->image.getBounds() });
        EXPECT_TRUE (sameBytes (occluded.image, reference.image)) << "full repaint";

        // Where the kept layers are drawn at another pixel scale.
        for (const float scale : { 2.0f, 1.5f })
            EXPECT_TRUE (sameBytes (occluded.snapshot (scale), reference.snapshot (scale))) << "scale " << scale;
    }
}

// What a widget claims to cover comes out opaque and the same whatever lies under it, in every
// state it shows.
TEST (EditorOcclusion, CoveredPixelsDoNotDependOnWhatLiesUnder)
{
    for (const bool standalone : { true, false })
    {
        EditorFixture f (standalone);
        auto& e = *f.editor;
        juce::Component* const covers[] = { &e.mainView, &e.morphBar, &e.keyboardA, &e.keyboardB,
                                            &e.outputPanel, &e.restSelectorA, &e.restSelectorB };

        for (int step = 0; step < 70; step += 5)
        {
            applyStep (f, step);
            f.ticks (1);

            // The meter's hold decays with every paint; at full level it stays the same over the
            // three paints compared.
            f.processor->outputPeak = 1.0f;

            for (auto* widget : covers)
            {
                const auto claimed = dynamic_cast<ui::OpaqueCover&> (*widget).getOpaqueCover();
                ASSERT_FALSE (claimed.isEmpty()) << widget->getName();

                // On nothing, on black and on white: a pixel that lets any of them through differs.
                juce::Image under[3];
                const juce::Colour backgrounds[] = { juce::Colour (0x00000000), juce::Colour (0xff000000), juce::Colour (0xffffffff) };
                for (int i = 0; i < 3; ++i)
                {
                    under[i] = juce::Image (juce::Image::ARGB, widget->getWidth(), widget->getHeight(), true);
                    juce::Graphics g (under[i]);
                    g.fillAll (backgrounds[i]);
                    widget->paintEntireComponent (g, true);
                }

                int leaking = 0;
                for (const auto& r : claimed)
                {
                    EXPECT_TRUE (widget->getLocalBounds().contains (r)) << widget->getName();
                    for (int y = r.getY(); y < r.getBottom(); ++y)
                        for (int x = r.getX(); x < r.getRight(); ++x)
                        {
                            const auto a = under[0].getPixelAt (x, y);
                            leaking += a.getAlpha() != 255 || a != under[1].getPixelAt (x, y) || a != under[2].getPixelAt (x, y) ? 1 : 0;
                        }
                }
                EXPECT_EQ (leaking, 0) << "widget " << (int) (std::find (std::begin (covers), std::end (covers), widget) - std::begin (covers))
                                       << ", step " << step << (standalone ? ", standalone" : ", plug-in");
            }
        }
    }
}

// What a faded or hidden widget paints is not opaque: nothing is left out under it.
TEST (EditorOcclusion, OnlyWidgetsPaintedAtFullStrengthCount)
{
    EditorFixture f;
    auto& e = *f.editor;
    const auto keyboard = e.keyboardA.getBounds();
    const auto inside = keyboard.getCentre();

    const auto clipKeeps = [&] {
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        juce::Graphics g (image);
        ui::excludeOpaqueCovers (g, e.mainView);
        return g.clipRegionIntersects ({ inside.x, inside.y, 1, 1 });
    };

    EXPECT_FALSE (clipKeeps());

    e.keyboardA.setAlpha (0.5f);
    EXPECT_TRUE (clipKeeps());
    e.keyboardA.setAlpha (1.0f);

    e.keyboardA.setVisible (false);
    EXPECT_TRUE (clipKeeps());
    e.keyboardA.setVisible (true);

    {
        const ui::ScopedOcclusionOff off;
        EXPECT_TRUE (clipKeeps());
    }

    // At a pixel scale that is not whole, a cover's edge would fall inside device pixels.
    juce::Image image (juce::Image::ARGB, 2 * e.getWidth(), 2 * e.getHeight(), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (1.5f));
    ui::excludeOpaqueCovers (g, e.mainView);
    EXPECT_TRUE (g.clipRegionIntersects ({ inside.x, inside.y, 1, 1 }));
}

TEST (EditorOcclusion, RoundedRectangleInteriorLeavesTheCornersOut)
{
    const auto inside = ui::roundedRectangleInterior ({ 0.0f, 0.0f, 40.0f, 20.0f }, 8.0f);
    EXPECT_TRUE (inside.containsRectangle ({ 8, 0, 23, 20 }));
    EXPECT_TRUE (inside.containsRectangle ({ 0, 8, 39, 4 }));
    EXPECT_FALSE (inside.intersectsRectangle ({ 0, 0, 8, 8 }));
    EXPECT_FALSE (inside.intersectsRectangle ({ 32, 12, 8, 8 }));
    // A right edge on a pixel boundary: the renderer may leave that column at 255/256.
    EXPECT_FALSE (inside.intersectsRectangle ({ 39, 0, 1, 20 }));

    // Fractional edges: only whole pixels inside count.
    const auto cell = ui::roundedRectangleInterior ({ 2.5f, 2.0f, 20.25f, 10.0f }, 4.0f);
    EXPECT_EQ (cell.getBounds(), juce::Rectangle<int> (3, 2, 19, 10));
    EXPECT_FALSE (cell.intersectsRectangle ({ 3, 2, 4, 4 }));
    EXPECT_TRUE (cell.containsRectangle ({ 7, 2, 11, 10 }));

    EXPECT_TRUE (ui::roundedRectangleInterior ({ 0.0f, 0.0f, 10.0f, 6.0f }, 8.0f).isEmpty());
}
