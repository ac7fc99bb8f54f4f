#include "WidgetTestSupport.h"

#include "support/CachedLayerComparison.h"
#include "ui/OutputPanel.h"
#include "ui/Palette.h"
#include "ui/PianoKeyboard.h"

#include <gtest/gtest.h>

using namespace widgettest;

// Every kept layer of a widget (halos, glows, shadows, the strip's case and keys, the glowing note
// name) must look as its direct drawing does, whatever colour the drawing before it left set.
namespace
{
void expectSameAsDirect (const layertest::Renders& renders, const juce::String& state)
{
    EXPECT_LE (layertest::maxChannelDifference (renders.cached, renders.direct), 2) << state;
    EXPECT_LE (layertest::maxChannelDifference (renders.cachedAgain, renders.direct), 2) << state << ", from the kept images";
}
} // namespace

TEST (CachedLayers, KeyboardLooksAsDrawnDirectly)
{
    auto processor = makeProcessor();
    ui::PianoKeyboard keyboard (*processor, 'a', 0, ui::kViolet);
    keyboard.setBounds (0, 0, 145, 90);

    // Roots whose first or last key is black or white; nothing, all or every other key on; the
    // sounding key the root, an inner key or the last key, or none.
    for (const int root : { 0, 1, 11 })
    {
        setParameterValue (*processor, "aRoot", (float) root);

        for (const int onMask : { 0, 0xfff, 0x555 })
        {
            for (int key = 0; key < 12; ++key)
                setParameterValue (*processor, "aNote" + juce::String (key), (onMask >> key) & 1 ? 1.0f : 0.0f);

            for (const int lit : { -1, 0, 5, 11 })
            {
                processor->soundingNote = lit < 0 ? -1 : 60 + lit;
                processor->lastNoteScale = 0;
                processor->lastNoteIndex = juce::jmax (lit, 0);
                processor->lastVelocity = 90;

                for (const auto before : layertest::colourLeftBefore)
                    expectSameAsDirect (layertest::renderCachedAndDirect (145, 90, before, [&] (juce::Graphics& g) { keyboard.paint (g); }),
                                        "root " + juce::String (root) + ", keys on " + juce::String::toHexString (onMask)
                                            + ", sounding key " + juce::String (lit) + ", colour before "
                                            + before.toDisplayString (true));
            }
        }
    }
}

TEST (CachedLayers, OutputPanelLooksAsDrawnDirectly)
{
    auto processor = makeProcessor();
    ui::OutputPanel panel (*processor);

    struct State
    {
        const char* name;
        bool playing;
        int sounding, rest, velocity, scale;
    };
    const State states[] = {
        { "stopped", false, -1, -1, 90, 0 },
        { "playing, no note yet", true, -1, -1, 90, 0 },
        { "an inner white key", true, 60, -1, 90, 0 },
        { "an inner black key", true, 61, -1, 40, 1 },
        { "the first key", true, 21, -1, 127, 1 },
        { "the last key", true, 108, -1, 100, 0 },
        { "below the strip", true, 12, -1, 90, 1 },
        { "a rest", true, -1, 2, 90, 0 },
        { "stopped on a note", false, 72, -1, 90, 1 },
    };

    for (int k = 0; k < 12; ++k)
        processor->eventRing[(size_t) k] = (k % 4 == 3) ? (1 | (1 << 9)) : ((50 + 3 * k) | ((k & 1) << 8) | (100 << 10));
    processor->eventCount = 12;
    processor->outputPeak = 0.5f;
    processor->currentBeat = 9.5;

    // Built-in sound (with the meter) or a MIDI output; tall enough for the strip and history or not.
    for (const bool builtIn : { true, false })
    {
        processor->useBuiltInSound = builtIn;

        for (const int height : { 262, 200 })
        {
            panel.setBounds (0, 0, 251, height);

            for (const auto& s : states)
            {
                processor->isPlaying = s.playing;
                processor->soundingNote = s.sounding;
                processor->lastNote = s.sounding >= 0 ? s.sounding : 64;
                processor->currentRest = s.rest;
                processor->lastVelocity = s.velocity;
                processor->lastNoteScale = s.scale;

                // The meter's hold settles at the steady peak after one paint.
                layertest::paintOnCanvas (251, height, juce::Colours::black, [&] (juce::Graphics& g) { panel.paint (g); });

                for (const auto before : layertest::colourLeftBefore)
                    expectSameAsDirect (layertest::renderCachedAndDirect (251, height, before, [&] (juce::Graphics& g) { panel.paint (g); }),
                                        juce::String (s.name) + (builtIn ? ", built-in sound" : ", MIDI out") + ", height "
                                            + juce::String (height) + ", colour before " + before.toDisplayString (true));
            }
        }
    }
}
