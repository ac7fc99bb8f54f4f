#include "engine/FactoryPresets.h"
#include "instruments/InstrumentTable.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
struct Level
{
    int noteOns = 0;
    double rms = 0.0;
    float peak = 0.0f;
    bool finite = true;
};

// Plays one factory preset on one built-in instrument in the standalone form, as a user who
// picks both and presses PLAY, and measures what comes out.
Level playPreset (int presetIndex, int instrumentId, double seconds, juce::int64 seed)
{
    GeneratorHarness harness (juce::AudioProcessor::wrapperType_Standalone, 48000.0, 512);
    auto& processor = harness.processor;

    processor.setOutput (instrumentKeyForId (instrumentId));
    processor.setNonRealtime (true); // rendered offline, like a host's export: it waits for the piano bank
    applyFactoryPreset (processor.valueTreeState, getFactoryPresets()[(size_t) presetIndex]);
    processor.presetLoaded = true;
    processor.transportPlaying = true;
    processor.random.setSeed (seed); // repeatable draws: the same notes on every run

    Level level;
    double sumOfSquares = 0.0;
    juce::int64 samples = 0;
    const int blocks = (int) (seconds * harness.sampleRate / harness.blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        level.noteOns += countNoteOns (harness.runBlock());

        for (int ch = 0; ch < harness.audio.getNumChannels(); ++ch)
        {
            const auto* data = harness.audio.getReadPointer (ch);

            for (int i = 0; i < harness.audio.getNumSamples(); ++i)
            {
                level.finite = level.finite && std::isfinite (data[i]);
                level.peak = std::max (level.peak, std::abs (data[i]));
                sumOfSquares += (double) data[i] * data[i];
                ++samples;
            }
        }
    }

    level.rms = std::sqrt (sumOfSquares / (double) std::max<juce::int64> (samples, 1));
    return level;
}

// Every factory preset sounds on every built-in instrument: notes come, the level is that of a
// usable instrument (neither near silence nor at the clipper) and no sample is broken.
TEST (FactoryPresetPlayback, EveryPresetOnEveryInstrumentHasAUsableLevel)
{
    const auto& presets = getFactoryPresets();

    for (int p = 0; p < (int) presets.size(); ++p)
    {
        for (int instrument = 0; instrument < numInstruments; ++instrument)
        {
            const auto level = playPreset (p, instrument, 20.0, 1000 * p + instrument + 1);
            const auto dbfs = juce::Decibels::gainToDecibels ((float) level.rms, -200.0f);
            SCOPED_TRACE (juce::String::fromUTF8 (presets[(size_t) p].name) + " on " + instrumentTable[(size_t) instrument].name
                          + ": " + juce::String (level.noteOns) + " notes, RMS " + juce::String (dbfs, 1)
                          + " dBFS, peak " + juce::String (level.peak, 3));

            std::printf ("%-22s %-10s %3d notes  RMS %6.1f dBFS  peak %.3f\n", presets[(size_t) p].name,
                         instrumentTable[(size_t) instrument].name, level.noteOns, (double) dbfs, (double) level.peak);
            EXPECT_TRUE (level.finite);
            EXPECT_GE (level.noteOns, 3);
            EXPECT_GT (dbfs, -50.0f);
            EXPECT_LT (dbfs, -10.0f);
            EXPECT_LT (level.peak, 0.99f);
            EXPECT_GT (level.peak, 0.05f);
        }
    }
}
} // namespace
