#include "instruments/BlockReverb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <utility>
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

// Sound, silence and sound too quiet to leave a trace, in stretches; a reset or a new rate before
// some (the filters then hold zeros and a silence skips them, until a sound starts them again).
// Blocks of random length, stereo or mono, parameter changes also while silent (so the smoothing
// runs across the silence), damping below zero, an infinite room, zeros of either sign, and a rate
// where a comb is shorter than a chunk; in lanes and in scalar code. Every sample bit for bit what
// juce::Reverb gives. (A tail never dies away to zeros by itself: the 0.1 add-and-subtract rounds it
// to a multiple of 2^-27, which the combs' and all-passes' feedback keeps.)
TEST (BlockReverb, SilencesAfterResetsGiveJuceReverbsValuesBitForBit)
{
    for (const auto& [rate, kernel] : { std::pair { 48000.0, BlockReverb::Kernel::lanes }, std::pair { 44100.0, BlockReverb::Kernel::lanes },
                                        std::pair { 8000.0, BlockReverb::Kernel::lanes }, std::pair { 48000.0, BlockReverb::Kernel::scalar },
                                        std::pair { 8000.0, BlockReverb::Kernel::scalar } })
    {
        juce::ScopedNoDenormals restoredAfterwards;
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (rate == 48000.0);
        std::mt19937 random (static_cast<unsigned> (rate) + (kernel == BlockReverb::Kernel::lanes ? 0u : 1u));
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
        std::uniform_int_distribution<int> percent (0, 99), blockLength (1, 700);

        juce::Reverb expected;
        BlockReverb reverb (kernel);
        expected.setSampleRate (rate);
        reverb.setSampleRate (rate);
        int idleStretches = 0, restarts = 0;

        for (int stretch = 0; stretch < 120; ++stretch)
        {
            if (percent (random) < 40)
            {
                auto parameters = randomParameters (random);

                if (const int change = percent (random); change < 15)
                    parameters.damping = -0.5f * parameters.damping;
                else if (change < 20)
                    parameters.roomSize = std::numeric_limits<float>::infinity(); // NaNs until a reset

                expected.setParameters (parameters);
                reverb.setParameters (parameters);
            }

            if (const int choice = percent (random); choice < 30)
            {
                expected.reset();
                reverb.reset();
            }
            else if (choice < 35)
            {
                expected.setSampleRate (rate);
                reverb.setSampleRate (rate);
            }

            enum { sound, quiet, silence } kind = percent (random) < 35 ? sound : (percent (random) < 20 ? quiet : silence);
            const int length = 1 + percent (random) * (kind == sound ? 20 : 200);
            const bool wasIdle = reverb.channelIsIdle (0) && reverb.channelIsIdle (1);
            bool idle = true;

            for (int done = 0; done < length;)
            {
                const int n = std::min (blockLength (random), length - done);
                const bool mono = percent (random) < 25;
                std::vector<float> left ((size_t) n), right ((size_t) n);

                for (auto* channel : { &left, &right })
                    for (auto& sample : *channel)
                        sample = kind == sound ? unit (random)
                               : kind == quiet ? 1.0e-12f * unit (random)
                                               : (percent (random) < 50 ? -0.0f : 0.0f);

                auto wantLeft = left, wantRight = right;

                if (mono)
                {
                    expected.processMono (wantLeft.data(), n);
                    reverb.processMono (left.data(), n);
                }
                else
                {
                    expected.processStereo (wantLeft.data(), wantRight.data(), n);
                    reverb.processStereo (left.data(), right.data(), n);
                }

                ASSERT_EQ (std::memcmp (left.data(), wantLeft.data(), left.size() * sizeof (float)), 0) << "rate " << rate << " kernel " << (int) kernel << " stretch " << stretch;
                ASSERT_EQ (std::memcmp (right.data(), wantRight.data(), right.size() * sizeof (float)), 0) << "rate " << rate << " kernel " << (int) kernel << " stretch " << stretch;
                idle &= reverb.channelIsIdle (0);
                done += n;
            }

            idleStretches += kind != sound && wasIdle && idle ? 1 : 0;
            restarts += kind == sound && wasIdle && ! idle ? 1 : 0;
        }

        // The filters have been skipped, and started again, many times.
        EXPECT_GE (idleStretches, 10) << rate << " kernel " << (int) kernel;
        EXPECT_GE (restarts, 5) << rate << " kernel " << (int) kernel;
    }
}
