#include "editor/PresetFiles.h"
#include "engine/Timing.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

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

// The audio thread runs blocks, paced as a device calls them or without pause, while this (message)
// thread presses a setting with the sweep off at a random moment of a running sweep: the setting's
// morph position must stand every time, never the sweep's write-back.
TEST (RestoredSweep, PresetsPressedWhileTheSweepRunsKeepTheirMorphPosition)
{
    juce::TemporaryFile presetFile (".quor");
    {
        GeneratorHarness source;
        source.set ("morphPos", 37.0f);
        source.set ("autoSweep", 0.0f);
        ASSERT_TRUE (writePresetFile (source.processor.valueTreeState, presetFile.getFile()));
    }

    struct Press
    {
        const char* name;
        std::function<void (QuorAudioProcessor&)> press;
        float morphPos;
    };

    const Press presses[] = {
        { "factory preset 0", [] (QuorAudioProcessor& p) { p.loadFactoryPreset (0); }, 0.0f },
        { "preset file", [&] (QuorAudioProcessor& p) { readPresetFile (p.valueTreeState, presetFile.getFile()); }, 37.0f },
    };

    struct Pace
    {
        const char* name;
        std::chrono::microseconds betweenBlocks;
        int presses;
    };

    const Pace paces[] = { { "paced like a device", std::chrono::microseconds (10667), 40 },
                           { "without pause", std::chrono::microseconds (0), 300 } };

    for (const auto& press : presses)
    {
        for (const auto& pace : paces)
        {
            GeneratorHarness h (juce::AudioProcessor::wrapperType_VST3);
            h.startHost (120.0, 0.0);

            std::atomic<bool> stop { false };
            std::atomic<int> blocks { 0 };

            auto audio = std::async (std::launch::async, [&] {
                while (! stop.load())
                {
                    h.runBlock();
                    ++blocks;

                    if (pace.betweenBlocks.count() > 0)
                        std::this_thread::sleep_for (pace.betweenBlocks);
                }
            });

            const auto waitForBlocks = [&] (int count) {
                for (const int target = blocks.load() + count; blocks.load() < target;)
                    std::this_thread::yield();
            };

            juce::Random random (3);
            int lost = 0;

            for (int i = 0; i < pace.presses; ++i)
            {
                // A quick sweep, running: its position moves on in every block.
                h.processor.loadFactoryPreset (2);
                h.set ("morphDurBars", 0.0f);
                waitForBlocks (2 + random.nextInt (2));
                std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt ((int) pace.betweenBlocks.count() + 50)));

                press.press (h.processor);
                waitForBlocks (2);

                if (h.get ("morphPos") != press.morphPos || h.get ("autoSweep") != 0.0f)
                    ++lost;
            }

            stop = true;
            audio.get();
            EXPECT_EQ (lost, 0) << press.name << ", " << pace.name << ": lost in " << lost << " of " << pace.presses;
        }
    }
}
} // namespace

