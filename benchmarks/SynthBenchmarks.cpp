#include "ProcessMemory.h"
#include "instruments/VoiceReference.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/InstrumentTable.h"
#include "instruments/PianoSamples.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void setRealTimeCounter (benchmark::State& state)
{
    state.counters["xRealTime"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / rate,
                                                      benchmark::Counter::kIsRate);
}

// Every instrument with 32 sounding voices (notes 40..71: every saw at its full nine partials), at
// 48 kHz in 512-sample stereo blocks; voices whose piano sample ran out are started again.
void renderThirtyTwoVoices (benchmark::State& state)
{
    const auto instrument = static_cast<int> (state.range (0));
    state.SetLabel (instrumentTable[(size_t) instrument].name);

    if (instrument == InstrumentId::piano)
        getPianoSamples();

    BuiltInSynth synth;
    synth.prepareSynth (rate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (auto _ : state)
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

    setRealTimeCounter (state);
}
BENCHMARK (renderThirtyTwoVoices)->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);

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
