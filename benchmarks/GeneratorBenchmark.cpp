/*
 * Measures how long the generator's processBlock takes under its busiest timing settings, with a
 * play head that reports the host playing at a fixed tempo. processBusyBlocks builds a processor
 * of the chosen wrapper type and sets its parameters through the host-facing path. It then moves
 * the play head on by one block per iteration. The three benchmarks differ only in wrapper type
 * and tempo. Besides time per block, each reports the real-time fraction and the MIDI messages per
 * block.
 */
#include "engine/QuorAudioProcessor.h"
#include "engine/Timing.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The processor asks this for the position on each block, and the loop moves info's PPQ position
// just before each call.
class RunningPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

void setParameter (QuorAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    // convertTo0to1 maps a value in the parameter's own range to the normalised value that
    // setValueNotifyingHost takes, so callers pass plain values such as 9 for the sync choice.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// processBlock with the busiest timing: Sync 1/128 and Random length, no rests, an auto-sweep
// looping over one bar, the host playing at `bpm`.
void processBusyBlocks (benchmark::State& state, juce::AudioProcessor::WrapperType type, double bpm)
{
    // This sets the wrapper type of the processor constructed next. Resetting it right afterwards
    // keeps later processors from inheriting it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    QuorAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    setParameter (processor, "tempoSource", 0.0f);
    setParameter (processor, "intervalMode", timingSync);
    setParameter (processor, "intervalSync", 9.0f); // 1/128
    setParameter (processor, "lengthMode", timingRandom);
    for (const char* scale : { "a", "b" })
        for (int rest = 0; rest < 6; ++rest)
            setParameter (processor, (juce::String (scale) + "Rest" + juce::String (rest)).toRawUTF8(), 0.0f);

    setParameter (processor, "morphPos", 50.0f);
    setParameter (processor, "autoSweep", 1.0f);
    setParameter (processor, "morphMode", morphLoop);
    setParameter (processor, "morphDurBars", 0.0f);
    setParameter (processor, "freeze", 0.0f);

    RunningPlayHead playHead;
    playHead.info.setIsPlaying (true);
    playHead.info.setBpm (bpm);
    processor.setPlayHead (&playHead);
    processor.transportPlaying = true;
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    double beat = 0.0;
    std::int64_t messages = 0;
    const auto started = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        playHead.info.setPpqPosition (beat);
        midi.clear();
        processor.processBlock (audio, midi);
        messages += midi.getNumEvents();
        // This is the beats in one block: at 120 bpm, 512 * 120 / 60 / 48000 = 0.02133 beats.
        beat += blockSize * bpm / 60.0 / sampleRate;
        benchmark::DoNotOptimize (midi.getNumEvents());
    }

    // The share of a block's real-time duration (512 / 48000 s) that processing it takes.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    // Taking the max with 1 keeps the divisions below from dividing by zero when no iteration ran.
    const double iterations = (double) std::max<benchmark::IterationCount> (state.iterations(), 1);
    // For example, 2.5 s over 10000 blocks of 512 / 48000 s (106.7 s of audio) gives about 0.023.
    state.counters["realtimeFraction"] = elapsed.count() / (iterations * blockSize / sampleRate);
    state.counters["messagesPerBlock"] = (double) messages / iterations;
}

// MIDI to the host: the generator alone.
void BM_ProcessBlockBusiestTimingToHost (benchmark::State& state)
{
    processBusyBlocks (state, juce::AudioProcessor::wrapperType_VST3, 120.0);
}

// The standalone form with the built-in sound.
void BM_ProcessBlockBusiestTimingBuiltInSound (benchmark::State& state)
{
    processBusyBlocks (state, juce::AudioProcessor::wrapperType_Undefined, 120.0);
}

// A host tempo so high that every block hits the bound on event passes.
void BM_ProcessBlockAtThePassBound (benchmark::State& state)
{
    processBusyBlocks (state, juce::AudioProcessor::wrapperType_VST3, 1.0e6);
}
} // namespace

BENCHMARK (BM_ProcessBlockBusiestTimingToHost)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockBusiestTimingBuiltInSound)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockAtThePassBound)->Unit (benchmark::kMillisecond);
