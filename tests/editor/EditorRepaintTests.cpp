#include "EditorTestFixture.h"

#include "support/CachedLayerComparison.h"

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
