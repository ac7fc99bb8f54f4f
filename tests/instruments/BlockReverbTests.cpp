#include "instruments/BlockReverb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
juce::Reverb::Parameters randomParameters (std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::Reverb::Parameters parameters;
    parameters.roomSize = unit (random);
    parameters.damping = unit (random);
    parameters.wetLevel = unit (random);
    parameters.dryLevel = unit (random);
    parameters.width = unit (random);
    parameters.freezeMode = unit (random) < 0.2f ? 1.0f : 0.0f;
    return parameters;
}
} // namespace

// Loud and quiet noise (so the filters' states fall towards denormals too), stereo and mono runs of
// random length up to past a whole chunk, parameter changes while the smoothing runs, rate changes
// and resets: every sample bit for bit what juce::Reverb gives, with and without denormals flushed.
TEST (BlockReverb, GivesJuceReverbsValuesBitForBit)
{
    for (const bool flush : { false, true })
    {
        juce::ScopedNoDenormals restoredAfterwards;
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (flush);
        std::mt19937 random (flush ? 5u : 6u);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
        std::uniform_int_distribution<int> action (0, 19), length (1, 700);

        juce::Reverb expected;
        BlockReverb reverb;

        for (int step = 0; step < 1500; ++step)
        {
            switch (action (random))
            {
                case 0:
                {
                    const auto parameters = randomParameters (random);
                    expected.setParameters (parameters);
                    reverb.setParameters (parameters);
                    break;
                }
                case 1:
                {
                    const double rate = action (random) < 10 ? 48000.0 : 44100.0 + 1000.0 * action (random);
                    expected.setSampleRate (rate);
                    reverb.setSampleRate (rate);
                    break;
                }
                case 2: expected.reset(); reverb.reset(); break;
                default: break;
            }

            const int n = length (random);
            const float level = action (random) < 5 ? 1.0e-30f : 1.0f;
            std::vector<float> left ((size_t) n), right ((size_t) n);

            for (int k = 0; k < n; ++k)
            {
                left[(size_t) k] = level * unit (random);
                right[(size_t) k] = level * unit (random);
            }

            auto wantLeft = left, wantRight = right;

            if (step % 3 == 0)
            {
                expected.processMono (wantLeft.data(), n);
                reverb.processMono (left.data(), n);
            }
            else
            {
                expected.processStereo (wantLeft.data(), wantRight.data(), n);
                reverb.processStereo (left.data(), right.data(), n);
            }

            ASSERT_EQ (std::memcmp (left.data(), wantLeft.data(), left.size() * sizeof (float)), 0) << "flush " << flush << " step " << step;
            ASSERT_EQ (std::memcmp (right.data(), wantRight.data(), right.size() * sizeof (float)), 0) << "flush " << flush << " step " << step;
        }
    }
}
