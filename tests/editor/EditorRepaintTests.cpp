#include "EditorTestFixture.h"

#include "support/CachedLayerComparison.h"
#include "support/RepaintRecorder.h"

#include <cmath>

// The whole window drawn through its kept layers (plates, halos, the header light, the widgets'
// glows and shadows) looks as its direct drawing does.
TEST (EditorCachedLayers, TheWindowLooksAsDrawnDirectly)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& p = *f.processor;
    const int w = e.getWidth(), h = e.getHeight();

    struct State
    {
        const char* name;
        bool playing, lights;
        int sounding, rest, index;
    };
    const State states[] = {
        { "stopped", false, false, -1, -1, 0 },
        { "playing, the root key sounding", true, false, 60, -1, 0 },
        { "playing with lit buttons, an inner key sounding", true, true, 65, -1, 5 },
        { "playing, a rest", true, true, -1, 1, 0 },
    };

    for (const auto& s : states)
    {
        p.isPlaying = s.playing;
        e.transportButton.setToggleState (s.playing, juce::dontSendNotification);
        p.soundingNote = s.sounding;
        p.lastNote = 60;
        p.lastNoteScale = 0;
        p.lastNoteIndex = s.index;
        p.lastVelocity = 96;
        p.currentRest = s.rest;
        f.set ("freeze", s.lights ? 1.0f : 0.0f);
        f.set ("autoSweep", s.lights ? 1.0f : 0.0f);
        e.highlightPresetButton (s.lights ? 2 : -1);
        f.ticks (1);

        for (const auto before : { layertest::colourLeftBefore[0], layertest::colourLeftBefore[2] })
        {
            const auto renders = layertest::renderCachedAndDirect (w, h, before, [&] (juce::Graphics& g) { e.paintEntireComponent (g, false); });
            EXPECT_LE (layertest::maxChannelDifference (renders.cached, renders.direct), 2) << s.name;
            EXPECT_LE (layertest::maxChannelDifference (renders.cachedAgain, renders.direct), 2) << s.name << ", from the kept images";
        }
    }
}

// What the window shows after a run of timer ticks, each painting only what it asked to repaint,
// is what a full repaint of the same state shows.
TEST (EditorRepaint, TicksShowWhatAFullRepaintShows)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& p = *f.processor;
    RepaintRecorder window (e);
    juce::Image ticked (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    window.paintRegion (ticked, { ticked.getBounds() });

    f.set ("autoSweep", 1.0f);
    p.isPlaying = true;

    for (int tick = 0; tick < 90; ++tick)
    {
        // Notes from both scales on the root, inner and last keys and beyond the strip, rests,
        // repeated notes with another velocity, a stop and a restart; the sweep, the beat, the
        // history and the level move on, until the level falls silent.
        const int step = tick % 9;
        const int note = step == 7 ? 12 : 48 + (tick * 5) % 40;
        p.soundingNote = step == 4 ? -1 : note;
        p.currentRest = step == 4 ? tick % 6 : -1;
        p.currentRestScale = tick % 2;
        p.lastNote = note;
        p.lastNoteScale = (tick / 3) % 2;
        p.lastNoteIndex = (tick / 2) % 3 == 0 ? 0 : ((tick / 2) % 3 == 1 ? 5 : 11);
        p.lastVelocity = 40 + (tick * 11) % 87;
        p.currentBeat = 0.3 * tick;
        p.isPlaying = tick < 40 || tick > 46;
        p.liveMorphPercent = std::fmod (1.7 * tick, 100.0);
        p.outputPeak = tick >= 55 ? 0.0f : 0.1f * (float) (tick % 7); // silence from tick 55: the meter falls dark
        if (p.soundingNote.load() >= 0 || p.currentRest.load() >= 0)
        {
            const auto count = p.eventCount.load();
            p.eventRing[count % QuorAudioProcessor::eventRingSize] = p.currentRest.load() >= 0 ? (p.currentRest.load() | (1 << 9))
                                                                                              : (note | (p.lastVelocity.load() << 10));
            p.eventCount = count + 1;
        }

        if (tick == 20)
            f.set ("aNote3", 1.0f);
        if (tick == 30)
            f.set ("bRoot", 4.0f);
        if (tick == 50)
            f.set ("synthVol", -12.0f);
        if (tick == 60)
            p.useBuiltInSound = false;
        if (tick == 70)
            p.useBuiltInSound = true;

        e.timerCallback();
        window.paintRegion (ticked, window.takeDirtyRegion());
    }

    juce::Image full (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    window.paintRegion (full, { full.getBounds() });
    EXPECT_LE (layertest::maxChannelDifference (ticked, full), 2);
}
