#include "instruments/VoiceEnvelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Random parameters (zero times and sustain levels 0 and 1 included), note-ons over sounding notes,
// note-offs, resets and runs of random length, read sample by sample and by the block: every value
// bit for bit what juce::ADSR gives; and valuesUntilIdle as stepping it tells.
void expectJuceADSRsValues (unsigned seed, float longestTime, int longestRun)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> action (0, 9), length (1, longestRun);

    const auto time = [&] { return action (random) == 0 ? 0.0f : 0.0005f + longestTime * unit (random); };
    const auto level = [&]
    {
        const int pick = action (random);
        return pick == 0 ? 0.0f : pick == 1 ? 1.0f : unit (random);
    };

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        juce::ADSR expected;
        VoiceEnvelope envelope;
        expected.setSampleRate (rate);
        envelope.setSampleRate (rate);

        for (int step = 0; step < 4000; ++step)
        {
            switch (action (random))
            {
                case 0:
                case 1:
                {
                    const juce::ADSR::Parameters parameters { time(), time(), level(), time() };
                    expected.setParameters (parameters);
                    envelope.setParameters (parameters);
                    break;
                }
                case 2:
                case 3: expected.noteOn(); envelope.noteOn(); break;
                case 4: expected.noteOff(); envelope.noteOff(); break;
                case 5: expected.reset(); envelope.reset(); break;
                default: break;
            }

            const int n = length (random);

            // How long it stays active, told ahead of the values.
            auto stepped = envelope;
            int untilIdle = stepped.isActive() ? 0 : -1;
            while (untilIdle >= 0 && untilIdle <= n && stepped.isActive())
            {
                stepped.getNextSample();
                ++untilIdle;
            }
            ASSERT_EQ (envelope.valuesUntilIdle (n), std::max (untilIdle, 0)) << "step " << step;
            std::vector<float> samples (static_cast<size_t> (n));
            for (auto& sample : samples)
                sample = 2.0f * unit (random) - 1.0f;

            auto want = samples;
            float* channels[] = { want.data() };
            juce::AudioBuffer<float> view (channels, 1, n);

            if (step % 2 == 0)
            {
                expected.applyEnvelopeToBuffer (view, 0, n);
                envelope.applyTo (samples.data(), n);
            }
            else
            {
                for (int k = 0; k < n; ++k)
                {
                    want[(size_t) k] *= expected.getNextSample();
                    samples[(size_t) k] *= envelope.getNextSample();
                }
            }

            ASSERT_EQ (std::memcmp (samples.data(), want.data(), samples.size() * sizeof (float)), 0)
                << "rate " << rate << " step " << step;
            ASSERT_EQ (envelope.isActive(), expected.isActive()) << step;
        }
    }
}
} // namespace

TEST (VoiceEnvelope, GivesJuceADSRsValuesBitForBit)
{
    expectJuceADSRsValues (12, 0.05f, 700);
}

// Stages of seconds, as the instruments use, run through many binades of the level in long runs.
TEST (VoiceEnvelope, GivesJuceADSRsValuesBitForBitOverLongStages)
{
    expectJuceADSRsValues (34, 4.0f, 6000);
}
