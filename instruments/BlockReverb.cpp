#include "instruments/BlockReverb.h"

#include <algorithm>

namespace
{
constexpr int chunkLength = 256; // samples per pass over the filters

// Brings a value that may be denormal back to zero, as JUCE_UNDENORMALISE does on Intel.
inline float undenormalise (float x) noexcept
{
#if JUCE_INTEL
    x += 0.1f;
    x -= 0.1f;
#endif
    return x;
}
} // namespace

void BlockReverb::DelayLine::setSize (int size)
{
    if (size != static_cast<int> (buffer.size()))
    {
        index = 0;
        buffer.assign (static_cast<size_t> (std::max (size, 1)), 0.0f);
    }

    clear();
}

void BlockReverb::DelayLine::clear() noexcept
{
    last = 0.0f;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

BlockReverb::BlockReverb()
{
    setParameters (Parameters());
    setSampleRate (44100.0);
}

void BlockReverb::setParameters (const Parameters& newParameters) noexcept
{
    const float wet = newParameters.wetLevel * 3.0f;
    dryGain.setTargetValue (newParameters.dryLevel * 2.0f);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParameters.width));

    const bool frozen = newParameters.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParameters;
    damping.setTargetValue (frozen ? 0.0f : newParameters.damping * 0.4f);
    feedback.setTargetValue (frozen ? 1.0f : newParameters.roomSize * 0.28f + 0.7f);
}

void BlockReverb::setSampleRate (double sampleRate)
{
    static constexpr int combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 }; // at 44100 Hz
    static constexpr int allPassTunings[] = { 556, 441, 341, 225 };
    constexpr int stereoSpread = 23;
    const int rate = static_cast<int> (sampleRate);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const int spread = channel * stereoSpread;

        for (int i = 0; i < numCombs; ++i)
            combs[(size_t) channel][(size_t) i].setSize ((rate * (combTunings[i] + spread)) / 44100);

        for (int i = 0; i < numAllPasses; ++i)
            allPasses[(size_t) channel][(size_t) i].setSize ((rate * (allPassTunings[i] + spread)) / 44100);
    }

    for (auto* smoothed : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        smoothed->reset (sampleRate, 0.01);
}

void BlockReverb::reset() noexcept
{
    for (auto& channel : combs)
        for (auto& comb : channel)
            comb.clear();

    for (auto& channel : allPasses)
        for (auto& allPass : channel)
            allPass.clear();
}

// The channel's combs summed in order (four at a time, each sample's sum taken in the same order),
// then its all-passes in series, each over the whole run.
void BlockReverb::processChannel (int channel, const float* input, const float* damp, const float* feedbackLevel,
                                  float* output, int n) noexcept
{
    std::fill (output, output + n, 0.0f);
    auto& channelCombs = combs[(size_t) channel];

    for (int first = 0; first < numCombs; first += 4)
    {
        DelayLine* c = channelCombs.data() + first;
        float* b0 = c[0].buffer.data();
        float* b1 = c[1].buffer.data();
        float* b2 = c[2].buffer.data();
        float* b3 = c[3].buffer.data();
        const int s0 = static_cast<int> (c[0].buffer.size()), s1 = static_cast<int> (c[1].buffer.size());
        const int s2 = static_cast<int> (c[2].buffer.size()), s3 = static_cast<int> (c[3].buffer.size());
        int i0 = c[0].index, i1 = c[1].index, i2 = c[2].index, i3 = c[3].index;
        float l0 = c[0].last, l1 = c[1].last, l2 = c[2].last, l3 = c[3].last;

        for (int k = 0; k < n; ++k)
        {
            const float x = input[k], d = damp[k], keep = 1.0f - d, f = feedbackLevel[k];
            const float u0 = b0[i0], u1 = b1[i1], u2 = b2[i2], u3 = b3[i3];
            l0 = undenormalise ((u0 * keep) + (l0 * d));
            l1 = undenormalise ((u1 * keep) + (l1 * d));
            l2 = undenormalise ((u2 * keep) + (l2 * d));
            l3 = undenormalise ((u3 * keep) + (l3 * d));
            b0[i0] = undenormalise (x + (l0 * f));
            b1[i1] = undenormalise (x + (l1 * f));
            b2[i2] = undenormalise (x + (l2 * f));
            b3[i3] = undenormalise (x + (l3 * f));
            i0 = i0 + 1 == s0 ? 0 : i0 + 1;
            i1 = i1 + 1 == s1 ? 0 : i1 + 1;
            i2 = i2 + 1 == s2 ? 0 : i2 + 1;
            i3 = i3 + 1 == s3 ? 0 : i3 + 1;
            output[k] = (((output[k] + u0) + u1) + u2) + u3;
        }

        c[0].index = i0, c[1].index = i1, c[2].index = i2, c[3].index = i3;
        c[0].last = l0, c[1].last = l1, c[2].last = l2, c[3].last = l3;
    }

    for (auto& allPass : allPasses[(size_t) channel])
    {
        float* buffer = allPass.buffer.data();
        const int size = static_cast<int> (allPass.buffer.size());
        int index = allPass.index;

        for (int k = 0; k < n; ++k)
        {
            const float in = output[k];
            const float buffered = buffer[index];
            buffer[index] = undenormalise (in + (buffered * 0.5f));
            index = index + 1 == size ? 0 : index + 1;
            output[k] = buffered - in;
        }

        allPass.index = index;
    }
}

void BlockReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    float input[chunkLength], damp[chunkLength], feedbackLevel[chunkLength], outLeft[chunkLength], outRight[chunkLength];

    for (int done = 0; done < numSamples; done += chunkLength)
    {
        const int n = std::min (chunkLength, numSamples - done);
        float* l = left + done;
        float* r = right + done;

        for (int k = 0; k < n; ++k)
        {
            input[k] = (l[k] + r[k]) * gain;
            damp[k] = damping.getNextValue();
            feedbackLevel[k] = feedback.getNextValue();
        }

        processChannel (0, input, damp, feedbackLevel, outLeft, n);
        processChannel (1, input, damp, feedbackLevel, outRight, n);

        for (int k = 0; k < n; ++k)
        {
            const float dry = dryGain.getNextValue();
            const float wet1 = wetGain1.getNextValue();
            const float wet2 = wetGain2.getNextValue();
            l[k] = outLeft[k] * wet1 + outRight[k] * wet2 + l[k] * dry;
            r[k] = outRight[k] * wet1 + outLeft[k] * wet2 + r[k] * dry;
        }
    }
}

void BlockReverb::processMono (float* samples, int numSamples) noexcept
{
    float input[chunkLength], damp[chunkLength], feedbackLevel[chunkLength], output[chunkLength];

    for (int done = 0; done < numSamples; done += chunkLength)
    {
        const int n = std::min (chunkLength, numSamples - done);
        float* s = samples + done;

        for (int k = 0; k < n; ++k)
        {
            input[k] = s[k] * gain;
            damp[k] = damping.getNextValue();
            feedbackLevel[k] = feedback.getNextValue();
        }

        processChannel (0, input, damp, feedbackLevel, output, n);

        for (int k = 0; k < n; ++k)
        {
            const float dry = dryGain.getNextValue();
            const float wet1 = wetGain1.getNextValue();
            s[k] = output[k] * wet1 + s[k] * dry;
        }
    }
}
