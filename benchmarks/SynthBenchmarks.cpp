#include "ProcessMemory.h"
#include "instruments/VoiceReference.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/InstrumentTable.h"
#include "instruments/PianoSamples.h"
#include "instruments/SoftClip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void setRealTimeCounter (benchmark::State& state, double audioSecondsPerIteration)
{
    state.counters["xRealTime"] = benchmark::Counter (static_cast<double> (state.iterations()) * audioSecondsPerIteration,
                                                      benchmark::Counter::kIsRate);
}

void setRealTimeCounter (benchmark::State& state)
{
    setRealTimeCounter (state, blockSize / rate);
}

void labelWithInstrument (benchmark::State& state, int instrument)
{
    state.SetLabel (instrumentTable[(size_t) instrument].name);

    if (instrument == InstrumentId::piano)
        getPianoSamples();
}

// 32 sounding voices of one instrument (notes 40..71: every saw at its full nine partials), at
// 48 kHz in stereo blocks; voices whose piano sample ran out are started again.
struct ThirtyTwoVoices
{
    explicit ThirtyTwoVoices (int instrumentToPlay) : instrument (instrumentToPlay)
    {
        synth.prepareSynth (rate);
        midi.ensureSize (4096);
    }

    void renderBlock (juce::AudioBuffer<float>& buffer)
    {
        midi.clear();
        int note = 40;

        for (const auto& voice : synth.voices)
            if (! voice.ampEnvelope.isActive())
                midi.addEvent (juce::MidiMessage::noteOn (1, note++, static_cast<juce::uint8> (100)), 0);

        buffer.clear();
        synth.renderSynthBlock (buffer, midi, instrument, 1.0f);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // 15 s of audio: the steady state of held notes. Every envelope has reached its sustain and every
    // oscillator phase has wrapped at least once, which moves where the oscillators' vector groups
    // fall against the blocks.
    void playIntoSteadyState (juce::AudioBuffer<float>& buffer)
    {
        for (int done = 0; done < static_cast<int> (15.0 * rate); done += buffer.getNumSamples())
            renderBlock (buffer);
    }

    int instrument;
    BuiltInSynth synth;
    juce::MidiBuffer midi;
};

// Every instrument's voices in their steady state, in blocks of the given size. Compare xRealTime
// along one instrument's rows for the cost of small blocks.
void renderThirtyTwoVoices (benchmark::State& state)
{
    const auto instrument = static_cast<int> (state.range (0));
    const auto samples = static_cast<int> (state.range (1));
    labelWithInstrument (state, instrument);
    juce::ScopedNoDenormals noDenormals; // as the processor renders

    ThirtyTwoVoices voices (instrument);
    juce::AudioBuffer<float> buffer (2, samples);
    voices.playIntoSteadyState (buffer);

    for (auto _ : state)
        voices.renderBlock (buffer);

    setRealTimeCounter (state, samples / rate);
}
BENCHMARK (renderThirtyTwoVoices)
    ->ArgNames ({ "instrument", "block" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, 9, 1), { 32, 64, 512, 4096 } })
    ->Unit (benchmark::kMicrosecond);

// What 32-sample blocks cost per sample over 512-sample blocks, measured so that other load on the
// machine slows both alike: one player renders turns of 4096 samples, in 128 small blocks and in 8
// large ones by turns (its output is the same at every block size), each turn timed on the thread's
// CPU clock; smallOverLarge is the tenth percentile of the small turns over that of the large ones
// (the turns least disturbed by other work: a median jumps with the share of disturbed turns).
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

void smallBlockCostRatio (benchmark::State& state)
{
    const auto instrument = static_cast<int> (state.range (0));
    labelWithInstrument (state, instrument);
    juce::ScopedNoDenormals noDenormals;

    ThirtyTwoVoices voices (instrument);
    juce::AudioBuffer<float> small (2, 32), large (2, 512);
    voices.playIntoSteadyState (large);
    std::vector<double> smallTurns, largeTurns;
    smallTurns.reserve (1 << 16);
    largeTurns.reserve (1 << 16);

    for (auto _ : state)
    {
        const double start = threadSeconds();

        for (int block = 0; block < 128; ++block)
            voices.renderBlock (small);

        const double middle = threadSeconds();

        for (int block = 0; block < 8; ++block)
            voices.renderBlock (large);

        const double end = threadSeconds();

        if (smallTurns.size() < smallTurns.capacity())
        {
            smallTurns.push_back (middle - start);
            largeTurns.push_back (end - middle);
        }
    }

    const auto tenthPercentile = [] (std::vector<double>& turns)
    {
        const auto tenth = turns.begin() + static_cast<std::ptrdiff_t> (turns.size() / 10);
        std::nth_element (turns.begin(), tenth, turns.end());
        return *tenth;
    };

    if (! smallTurns.empty())
        state.counters["smallOverLarge"] = tenthPercentile (smallTurns) / tenthPercentile (largeTurns);

    setRealTimeCounter (state, 2.0 * 4096.0 / rate);
}
BENCHMARK (smallBlockCostRatio)->ArgNames ({ "instrument" })->DenseRange (0, 9, 1)->Unit (benchmark::kMicrosecond);

// A minute of audio in 512-sample blocks per iteration, from a fresh synthesiser. Held: 32 notes
// (36, 38 .. 98) start together and are held throughout, so they decay as far as the instrument lets
// them (the high Pluck strings fall below the smallest normal float within the minute).
// Churn: notes start and end all the time (two note-ons and two note-offs per block, each note held
// for 12 blocks), so voices are stolen and release tails overlap. flush 1 renders with denormals
// flushed to zero as the processor does; flush 0 shows what that saves.
constexpr double minuteOfAudio = 60.0;

void renderMinute (benchmark::State& state, bool churn)
{
    const auto instrument = static_cast<int> (state.range (0));
    const bool flush = state.range (1) != 0;
    labelWithInstrument (state, instrument);
    const int blocks = static_cast<int> (minuteOfAudio * rate / blockSize);
    constexpr int heldBlocks = 12;

    BuiltInSynth synth;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (auto _ : state)
    {
        juce::ScopedNoDenormals restoredAfterwards;
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (flush);
        synth.prepareSynth (rate);

        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();

            if (! churn && b == 0)
                for (int i = 0; i < BuiltInSynth::numVoices; ++i)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * i, static_cast<juce::uint8> (100)), 0);

            if (churn)
            {
                // Notes walk over 36..95 with varied velocities, at uneven places in the block.
                const auto noteAt = [] (int block, int k) { return 36 + (block * 7 + k * 31) % 60; };

                for (int k = 0; k < 2; ++k)
                {
                    if (b >= heldBlocks)
                        midi.addEvent (juce::MidiMessage::noteOff (1, noteAt (b - heldBlocks, k)), (k * 211 + 50) % blockSize);

                    midi.addEvent (juce::MidiMessage::noteOn (1, noteAt (b, k), static_cast<juce::uint8> (40 + (b * 13 + k * 29) % 88)),
                                   (k * 173 + b * 37) % blockSize);
                }
            }

            buffer.clear();
            synth.renderSynthBlock (buffer, midi, instrument, 1.0f);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    setRealTimeCounter (state, blocks * blockSize / rate);
}

void holdThirtyTwoNotesForAMinute (benchmark::State& state) { renderMinute (state, false); }
void churnNotesForAMinute (benchmark::State& state) { renderMinute (state, true); }

BENCHMARK (holdThirtyTwoNotesForAMinute)
    ->ArgNames ({ "instrument", "flush" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, 9, 1), { 1, 0 } })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);
BENCHMARK (churnNotesForAMinute)
    ->ArgNames ({ "instrument", "flush" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, 9, 1), { 1, 0 } })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);

// The reverb alone over a block of noise, stereo and mono, in blocks of 512 and of 32 samples (the
// same noise in pieces): juce::Reverb, which it matches bit for bit, and BlockReverb.
template <typename Reverb>
void reverbBlock (benchmark::State& state)
{
    const bool stereo = state.range (0) != 0;
    const auto piece = static_cast<int> (state.range (1));
    state.SetLabel (stereo ? "stereo" : "mono");
    juce::ScopedNoDenormals noDenormals;
    Reverb reverb;
    reverb.setSampleRate (rate);
    juce::AudioBuffer<float> noise (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);

    for (int channel = 0; channel < 2; ++channel)
        for (int k = 0; k < blockSize; ++k)
            noise.setSample (channel, k, random.nextFloat() * 2.0f - 1.0f);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);

        for (int start = 0; start < blockSize; start += piece)
        {
            if (stereo)
                reverb.processStereo (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start), piece);
            else
                reverb.processMono (buffer.getWritePointer (0, start), piece);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRealTimeCounter (state);
}
BENCHMARK (reverbBlock<juce::Reverb>)->ArgNames ({ "stereo", "block" })->ArgsProduct ({ { 1, 0 }, { 512, 32 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (reverbBlock<BlockReverb>)->ArgNames ({ "stereo", "block" })->ArgsProduct ({ { 1, 0 }, { 512, 32 } })->Unit (benchmark::kMicrosecond);

// The output's soft clip over a stereo block's 1024 samples of noise in [-1.5, 1.5]: std::tanh
// per sample, and softClip (the same values) with the widest lanes the machine has and with four.
void softClipBlock (benchmark::State& state)
{
    const auto way = state.range (0);
    state.SetLabel (way == 0 ? "std::tanh" : way == 1 ? "softClip" : "softClip, four lanes");
    juce::ScopedNoDenormals noDenormals;
    std::vector<float> in (2 * blockSize), out (in.size());
    juce::Random random (1);

    for (auto& x : in)
        x = random.nextFloat() * 3.0f - 1.5f;

    for (auto _ : state)
    {
        if (way == 0)
            for (size_t i = 0; i < in.size(); ++i)
                out[i] = std::tanh (in[i]);
        else
            softClip (in.data(), out.data(), static_cast<int> (in.size()), way == 1 ? SoftClipLanes::widest : SoftClipLanes::four);

        benchmark::DoNotOptimize (out.data());
    }

    setRealTimeCounter (state);
}
BENCHMARK (softClipBlock)->ArgName ("way")->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);

// One stopped block, as the processor renders it: kept out of line so that callgrind can count its
// instructions alone (--toggle-collect='*renderStoppedBlock*').
[[gnu::noinline]] void renderStoppedBlock (BuiltInSynth& synth, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                         int instrument)
{
    buffer.clear();
    synth.renderSynthBlock (buffer, midi, instrument, 1.0f);
    benchmark::DoNotOptimize (buffer.getReadPointer (0));
}

// A stereo 512-sample block with no notes, as the standalone renders while stopped, 45 s after
// the last sound: "fresh" when nothing has sounded since prepareSynth, or after a chord of Strings
// (delay lines and reverb) or of the Piano (reverb only) held for a second, by when every tail has
// fallen far below what can be heard.
void renderSilentBlock (benchmark::State& state)
{
    const int sound = static_cast<int> (state.range (0));
    const int instrument = sound == 2 ? InstrumentId::piano : InstrumentId::strings;
    state.SetLabel (sound == 0 ? "fresh" : sound == 1 ? "after Strings" : "after Piano");
    juce::ScopedNoDenormals noDenormals;
    BuiltInSynth synth;
    synth.prepareSynth (rate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    if (instrument == InstrumentId::piano)
        getPianoSamples();

    if (sound != 0)
        for (int note = 60; note < 72; note += 3)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);

    const int blocksPerSecond = static_cast<int> (rate) / blockSize;

    for (int block = 0; block < 46 * blocksPerSecond; ++block)
    {
        if (block == blocksPerSecond && sound != 0)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

        buffer.clear();
        synth.renderSynthBlock (buffer, midi, instrument, 1.0f);
        midi.clear();
    }

    for (auto _ : state)
        renderStoppedBlock (synth, buffer, midi, instrument);

    setRealTimeCounter (state);
}
BENCHMARK (renderSilentBlock)->ArgName ("afterNotes")->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);

// Raw oscillators of 32 Strings voices for one 512-sample block, without envelopes and effects: the
// block renderer, and the direct evaluation with one sine per partial per sample for comparison.
void stringsOscillators (benchmark::State& state)
{
    const bool direct = state.range (0) != 0;
    state.SetLabel (direct ? "direct formulas" : "block renderer");
    BuiltInSynth synth;
    synth.prepareSynth (rate);

    for (int i = 0; i < BuiltInSynth::numVoices; ++i)
        startVoice (synth, synth.voices[(size_t) i], 40 + i, 0.8f, InstrumentId::strings);

    std::vector<float> out (blockSize);

    for (auto _ : state)
    {
        for (auto& voice : synth.voices)
        {
            if (direct)
                for (auto& sample : out)
                    sample = reference::oscillator (voice, rate);
            else
                renderVoiceOscillator (voice, out.data(), blockSize);

            benchmark::DoNotOptimize (out.data());
        }
    }

    setRealTimeCounter (state);
}
BENCHMARK (stringsOscillators)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The first decode of the embedded piano bank: time per decode, the resident memory it took at its
// peak during the first decode in this process, and what the decoded table keeps.
void decodePianoBank (benchmark::State& state)
{
    double peakBytes = -1.0, tableBytes = 0.0, samples = 0.0;

    for (auto _ : state)
    {
        const auto before = processMemory::resident();
        processMemory::resetResidentPeak();
        auto table = loadPianoSamples();

        if (peakBytes < 0.0)
            peakBytes = static_cast<double> (processMemory::residentPeak() - before);

        tableBytes = 0.0;
        for (const auto& sample : table)
            tableBytes += static_cast<double> (sample.buffer.getNumSamples()) * sizeof (float);

        samples = static_cast<double> (table.size());
        benchmark::DoNotOptimize (table.data());
    }

    state.counters["samples"] = samples;
    state.counters["peakResidentMB"] = peakBytes / (1024.0 * 1024.0);
    state.counters["tableMB"] = tableBytes / (1024.0 * 1024.0);
}
BENCHMARK (decodePianoBank)->Unit (benchmark::kMillisecond)->Iterations (3);

// One note-on with the bank decoded: the piano looks its sample up; the others set up their
// oscillators (for comparison).
void noteOn (benchmark::State& state)
{
    const auto instrument = static_cast<int> (state.range (0));
    state.SetLabel (instrumentTable[(size_t) instrument].name);
    getPianoSamples();

    BuiltInSynth synth;
    synth.prepareSynth (rate);
    int note = 21;

    for (auto _ : state)
    {
        startVoice (synth, synth.voices[0], note, 0.7f, instrument);
        note = note == 108 ? 21 : note + 1;
        benchmark::DoNotOptimize (synth.voices[0].sampleBuffer);
    }
}
BENCHMARK (noteOn)->Arg (InstrumentId::piano)->Arg (InstrumentId::strings)->Arg (InstrumentId::bells);
} // namespace
