#include "editor/PresetFiles.h"
#include "engine/Timing.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

namespace
{
constexpr float restoredMorph = 35.0f;

// A saved setting with the morph at restoredMorph and the sweep on or off, as a plug-in state and
// as a preset file.
struct SavedSetting
{
    explicit SavedSetting (bool sweepOn)
    {
        GeneratorHarness source;
        source.set ("morphPos", restoredMorph);
        source.set ("autoSweep", sweepOn ? 1.0f : 0.0f);
        source.set ("morphMode", (float) morphLoop);
        source.set ("morphCurve", (float) curveLinear);
        source.set ("morphDurBars", 0.0f);
        source.processor.getStateInformation (state);
        EXPECT_TRUE (writePresetFile (source.processor.valueTreeState, presetFile.getFile()));
    }

    juce::MemoryBlock state;
    juce::TemporaryFile presetFile { ".quor" };
};

TEST (RestoredSweep, ARestoreKeepsItsMorphPositionWhateverTheSweepDid)
{
    const SavedSetting saved[] = { SavedSetting (false), SavedSetting (true) };

    for (const bool sweepBefore : { false, true })
        for (const bool sweepRestored : { false, true })
            for (const bool playing : { false, true })
                for (const bool fromPresetFile : { false, true })
                {
                    const auto name = juce::String ("sweep before ") + (sweepBefore ? "on" : "off") + ", restored "
                                      + (sweepRestored ? "on" : "off") + (playing ? ", playing" : ", stopped")
                                      + (fromPresetFile ? ", preset file" : ", plug-in state");
                    SCOPED_TRACE (name.toStdString());

                    // The sweep has run away from where the restored setting puts the morph.
                    GeneratorHarness h (juce::AudioProcessor::wrapperType_VST3);
                    h.set ("morphPos", 80.0f);
                    h.set ("morphMode", (float) morphLoop);
                    h.set ("morphDurBars", 0.0f);
                    h.set ("autoSweep", sweepBefore ? 1.0f : 0.0f);

                    if (playing)
                        h.startHost (120.0, 0.0);

                    h.runBlocks (30);

                    const auto& setting = saved[sweepRestored ? 1 : 0];

                    if (fromPresetFile)
                        ASSERT_TRUE (readPresetFile (h.processor.valueTreeState, setting.presetFile.getFile()));
                    else
                        h.processor.setStateInformation (setting.state.getData(), (int) setting.state.getSize());

                    const float restored = h.get ("morphPos");
                    ASSERT_NEAR (restored, restoredMorph, 1e-3f);
                    ASSERT_EQ (h.get ("autoSweep"), sweepRestored ? 1.0f : 0.0f);

                    // A restored sweep starts from the restored position, as a sweep switched on does.
                    h.runBlock();
                    EXPECT_NEAR (h.processor.liveMorphPercent.load(), restoredMorph, 0.01);

                    h.runBlocks (5);
                    EXPECT_EQ (h.get ("morphPos"), restored);

                    if (! sweepRestored)
                    {
                        EXPECT_NEAR (h.processor.liveMorphPercent.load(), restoredMorph, 0.01);
                    }
                    else if (playing)
                    {
                        EXPECT_GT (h.processor.liveMorphPercent.load(), restoredMorph + 0.5); // and moves on from there
                    }

                    // The user's own switching still counts: switching a running sweep off keeps its position.
                    if (sweepRestored)
                    {
                        const auto swept = h.processor.liveMorphPercent.load();
                        h.set ("autoSweep", 0.0f);
                        h.runBlock();
                        EXPECT_NEAR (h.get ("morphPos"), swept, 0.01);
                    }
                }
}
} // namespace
