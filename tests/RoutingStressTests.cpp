/*
 * Runs one processor from two threads at once and checks that it keeps producing audio. A
 * std::async task feeds it blocks with random controller messages and a note, and now and then
 * prepares it again. Meanwhile the calling thread cycles output keys, factory presets, saved
 * states and preset XML, and flips the shared flags. The three saved states are taken before the
 * audio task starts, so no block is processed while they are built. The two tests run this with
 * the standalone and the VST3 wrapper types.
 */
#include "engine/FactoryPresets.h"
#include "engine/PluginState.h"
#include "instruments/InstrumentTable.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
// The audio thread runs blocks without pause while this (message) thread changes everything the
// user interface and the host can change. Built with ThreadSanitizer by scripts/tsan.sh.
void stressProcessor (juce::AudioProcessor::WrapperType type, std::chrono::milliseconds duration)
{
    auto processor = makeProcessor (type);
    processor->transportPlaying = true;
    processor->prepareToPlay (48000.0, 256);

    std::vector<juce::MemoryBlock> states;
    // Each state saved here differs in output key, autoSweep (on, off, on) and morphPos (0, 20,
    // 40), so restoring a different state always changes something.
    for (auto key : { "synth:organ", "no-such-device", "" })
    {
        processor->setOutput (key);
        processor->morphCC = 7;
        setParameterValue (*processor, "autoSweep", states.size() % 2 == 0 ? 1.0f : 0.0f); // restores switch the sweep
        setParameterValue (*processor, "morphPos", 20.0f * (float) states.size());
        states.push_back (saveState (*processor));
    }

    // The same settings as a preset file's tree.
    const auto presetXml = processor->valueTreeState.copyState().createXml();

    // Both atomics are shared with the audio lambda, which captures them by reference.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    auto audio = std::async (std::launch::async, [&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // The fixed seed makes the MIDI sequence repeat from run to run, although the thread
        // interleaving still varies.
        juce::Random random (1);

        while (! stop.load())
        {
            midi.clear();
            // Controller numbers cover 0 to 127, so controller 7, which morphCC holds while the
            // states are built, comes up now and then.
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + random.nextInt (16), random.nextInt (128), random.nextInt (128)), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 100);

            // About one block in 200 calls prepareToPlay on the audio thread, racing it against
            // the message thread's changes.
            if (random.nextInt (200) == 0)
                processor->prepareToPlay (random.nextBool() ? 44100.0 : 48000.0, 256);

            processor->processBlock (buffer, midi);
            ++blocks;
        }
    });

    const auto& presets = getFactoryPresets();
    const auto end = std::chrono::steady_clock::now() + duration;

    // The loop goes on until the time has passed and at least 100 blocks have run, so a slow audio
    // thread makes the test longer rather than failing the count at the end.
    for (int round = 0; std::chrono::steady_clock::now() < end || blocks.load() < 100; ++round)
    {
        for (const auto& entry : instrumentTable)
            processor->setOutput (entry.key);

        for (auto key : { "", "no-such-device", "128:0", "synth:bells" })
            processor->setOutput (key);

        // Cycles through every factory preset in turn; the modulo needs at least one preset.
        const auto presetIndex = static_cast<size_t> (round) % presets.size();
        processor->loadFactoryPreset (static_cast<int> (presetIndex));

        restoreState (*processor, states[static_cast<size_t> (round) % states.size()]);
        // The saved block is discarded: only the save racing the audio thread matters.
        saveState (*processor);
        restoreParametersFromXml (processor->valueTreeState, *presetXml);

        processor->midiLearnArmed = true;
        processor->seekPercent = 50.0f;
        // Panic is requested every third round, and the transport stops every fifth round.
        processor->panicRequested = round % 3 == 0;
        processor->transportPlaying = round % 5 != 0;
        processor->morphCC = -1;
        setParameterValue (*processor, "autoSweep", static_cast<float> (round % 2));
        setParameterValue (*processor, "synthVol", static_cast<float> (round % 40) - 36.0f);
    }

    // The audio loop checks this flag before each block, so it ends after finishing the block in
    // progress.
    stop = true;

    if (audio.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the audio thread is stuck";
        std::abort(); // it cannot be joined
    }

    EXPECT_GE (blocks.load(), 100);
    // morphPos must still be a finite number after all the concurrent writes.
    EXPECT_TRUE (std::isfinite (processor->morphPosParam->load()));
}

TEST (RoutingStress, StandaloneFormUnderConstantChange)
{
    // The standalone form runs three times as long as the plug-in form.
    stressProcessor (juce::AudioProcessor::wrapperType_Undefined, std::chrono::milliseconds (1500));
}

TEST (RoutingStress, PluginFormUnderConstantChange)
{
    stressProcessor (juce::AudioProcessor::wrapperType_VST3, std::chrono::milliseconds (500));
}
} // namespace
