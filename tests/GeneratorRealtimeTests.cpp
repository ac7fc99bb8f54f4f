#include "engine/Timing.h"
#include "instruments/PianoSamples.h"
#include "support/AllocationCounter.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
// Busy blocks: the fastest timing, rests, a looping sweep switched on and off, freeze, panic,
// seeks, jumps, stops, tempo changes, learned controller messages, state restores and the pass bound.
// Only processBlock itself is counted; the test prepares its input outside the counter.
struct BusyRun
{
    std::size_t allocations = 0;
    int mostEventsInABlock = 0;
};

// `beatless`: the host gives its time in samples but no beat position, as some LV2 hosts do.
BusyRun runBusyBlocks (juce::AudioProcessor::WrapperType type, bool beatless = false)
{
    constexpr int blockSize = 512;
    GeneratorHarness h (type, 48000.0, blockSize);
    auto* processor = &h.processor;
    auto& playHead = h.playHead;
    const auto set = [&h] (const char* id, float value) { h.set (id, value); };

    set ("intervalMode", timingSync);
    set ("intervalSync", 9.0f); // 1/128
    set ("lengthMode", timingRandom);
    set ("aRest5", 1.0f);
    set ("bRest5", 1.0f);
    set ("morphMode", morphLoop);
    set ("morphDurBars", 0.0f);
    processor->morphCC = 7;
    processor->useBuiltInSound = type != juce::AudioProcessor::wrapperType_VST3; // the whole block, as it runs

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    double beat = 0.0;
    juce::int64 samples = 0;
    double bpm = 120.0;
    BusyRun run;

    for (int block = 0; block < 3000; ++block)
    {
        // Outside the counter: the test's own changes and the incoming controller messages.
        if (block % 50 == 0)
            set ("autoSweep", (block / 50) % 2 == 0 ? 1.0f : 0.0f);
        if (block % 70 == 0)
            set ("freeze", (block / 70) % 3 == 2 ? 1.0f : 0.0f);
        if (block % 90 == 0)
            processor->panicRequested = true;
        if (block % 110 == 0)
            processor->seekPercent = 40.0f;
        if (block % 130 == 0)
            processor->midiLearnArmed = true;
        if (block % 150 == 0)
        {
            beat -= 20.0; // jump back
            samples -= 480000;
        }
        if (block % 170 == 0)
            bpm = bpm == 120.0 ? 200.0 : 120.0;
        if (block % 60 == 30)
            processor->parametersRestored = true; // a state restore has ended
        processor->restores = block % 190 < 3 ? 1 : 0; // one restore under way, or none

        const bool playing = block % 400 < 380;
        const bool bound = block % 500 == 250; // thousands of events due at once
        playHead.info.setIsPlaying (playing);
        playHead.info.setBpm (bound ? 1.0e6 : bpm);
        playHead.info.setPpqPosition (beatless ? juce::Optional<double>() : juce::Optional<double> (beat));
        playHead.info.setTimeInSamples (samples);
        processor->transportPlaying = playing;

        midi.clear();
        for (int i = 0; i < 8; ++i)
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + i, 7, (block + i * 16) % 128), i * 60);

        {
            ScopedAllocationCounter counter;
            processor->processBlock (audio, midi);
            run.allocations += counter.allocations();
        }

        run.mostEventsInABlock = std::max (run.mostEventsInABlock, midi.getNumEvents());

        if (playing)
        {
            beat += blockSize * (bound ? 1.0e6 : bpm) / 60.0 / 48000.0;
            samples += blockSize;
        }
    }

    EXPECT_GT (processor->eventCount.load(), 300u);
    return run;
}

TEST (GeneratorRealtime, ProcessBlockAllocatesNothingInAHost)
{
    const auto run = runBusyBlocks (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_EQ (run.allocations, 0u);
    EXPECT_GT (run.mostEventsInABlock, 2000);
}

TEST (GeneratorRealtime, ProcessBlockAllocatesNothingInAnLv2HostWithoutBeatPosition)
{
    EXPECT_EQ (runBusyBlocks (juce::AudioProcessor::wrapperType_LV2, true).allocations, 0u);
}

TEST (GeneratorRealtime, ProcessBlockAllocatesNothingStandalone)
{
    EXPECT_EQ (runBusyBlocks (juce::AudioProcessor::wrapperType_Standalone).allocations, 0u);
}

TEST (GeneratorRealtime, FullestBlocksFitHostBuffersOfTheirOwn)
{
    // Every pass ends one note and starts the next, a panic and a jump back come on top, and the
    // host alternates between two buffers of its own: still no allocation.
    GeneratorHarness h (juce::AudioProcessor::wrapperType_VST3);
    h.set ("intervalMode", timingSync);
    h.set ("intervalSync", 9.0f);
    h.set ("lengthMode", timingRandom);
    h.set ("freeze", 0.0f);
    h.setScale ('a', { 0, 4, 7 }, {}, 3, 5);
    h.setScale ('b', { 0, 3, 7 }, {}, 3, 5);
    h.startHost (1.0e6, 0.0);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer buffers[2];

    for (int block = 0; block < 8; ++block)
    {
        h.playHead.info.setPpqPosition (block % 2 == 0 ? 100000.0 : 0.0);
        h.processor.panicRequested = true;
        auto& midi = buffers[block % 2];

        {
            ScopedAllocationCounter counter;
            h.processor.processBlock (audio, midi);
            EXPECT_EQ (counter.allocations(), 0u) << block;
        }

        EXPECT_GE (midi.getNumEvents(), 2 * QuorAudioProcessor::maxEventPassesPerBlock) << block;
    }
}

TEST (GeneratorRealtime, PianoChosenWhileItsBankDecodesNeverHoldsUpABlock)
{
    // Nothing in this program decodes the piano bank before: choosing the piano starts the decode.
    ASSERT_EQ (getPianoSamplesIfLoaded(), nullptr);

    GeneratorHarness h (juce::AudioProcessor::wrapperType_Standalone);
    h.useSteadySyncTiming (9.0f, 9.0f); // 1/128: a note every block and a half
    h.processor.transportPlaying = true;
    h.processor.setOutput ("piano");
    EXPECT_EQ (h.processor.getOutputId(), "piano");

    // Blocks run back to back while the bank decodes on its own thread. A block after which the bank
    // is still missing ran wholly before it was built, so it did not wait for the decode.
    struct Phase
    {
        int blocks = 0;
        int noteOns = 0;
        float peak = 0.0f;
        bool pianoVoice = false;
    };
    Phase before, after;
    std::size_t allocations = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    while (after.blocks < 400 && std::chrono::steady_clock::now() < giveUp)
    {
        h.audio.clear();
        h.midi.clear();
        {
            ScopedAllocationCounter counter;
            h.processor.processBlock (h.audio, h.midi);
            allocations += counter.allocations();
        }

        auto& phase = getPianoSamplesIfLoaded() == nullptr ? before : after;
        ++phase.blocks;
        for (const auto metadata : h.midi)
            phase.noteOns += metadata.getMessage().isNoteOn() ? 1 : 0;
        phase.peak = std::max (phase.peak, h.audio.getMagnitude (0, h.blockSize));
        phase.pianoVoice = phase.pianoVoice || anyVoicePlaysASample (h.processor.builtInSynth);
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (after.blocks, 400) << "the bank was not built within a minute";

    // Before the bank a piano note ends at once, without a sound; afterwards the piano plays.
    EXPECT_GT (before.blocks, 0);
    EXPECT_GT (before.noteOns, 0);
    EXPECT_EQ (before.peak, 0.0f);
    EXPECT_FALSE (before.pianoVoice);
    EXPECT_GT (after.noteOns, 10);
    EXPECT_GT (after.peak, 0.01f);
    EXPECT_TRUE (after.pianoVoice);
    EXPECT_EQ (h.processor.getOutputId(), "piano");
}
TEST (GeneratorRealtime, StandaloneStoppedAndPlayingInStereoAndMonoAllocatesNothing)
{
    // Stopped from the start the built-in sound renders silence and its reverb skips its filters;
    // playing starts them; stopped again the tails go on. Volume changes on the way, stereo and mono
    // buffers: no allocation in any block.
    GeneratorHarness h (juce::AudioProcessor::wrapperType_Standalone);
    h.useSteadySyncTiming (9.0f, 9.0f);
    h.processor.useBuiltInSound = true;
    const auto& reverb = h.processor.builtInSynth.reverb;

    for (const int channels : { 2, 1 })
    {
        h.processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> audio (channels, 512);
        std::size_t allocations = 0;
        float stoppedPeak = 0.0f, playingPeak = 0.0f;
        bool skipped = true;

        for (int block = 0; block < 600; ++block)
        {
            const bool playing = block >= 200 && block < 400;
            h.processor.transportPlaying = playing;
            h.set ("synthVol", block % 100 < 50 ? -6.0f : -12.0f);
            audio.clear();
            h.midi.clear();
            {
                ScopedAllocationCounter counter;
                h.processor.processBlock (audio, h.midi);
                allocations += counter.allocations();
            }

            if (block < 200)
            {
                stoppedPeak = std::max (stoppedPeak, audio.getMagnitude (0, 512));
                skipped = skipped && reverb.channelIsIdle (0);
            }
            else if (playing)
            {
                playingPeak = std::max (playingPeak, audio.getMagnitude (0, 512));
            }
        }

        EXPECT_EQ (allocations, 0u) << channels;
        EXPECT_EQ (stoppedPeak, 0.0f) << channels;
        EXPECT_TRUE (skipped) << channels;
        EXPECT_GT (playingPeak, 0.01f) << channels;
        EXPECT_FALSE (reverb.channelIsIdle (0)) << channels;
    }
}
} // namespace
