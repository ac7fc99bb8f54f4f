#include "instruments/BlockReverb.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
 #define QUOR_REVERB_LANES 1
#else
 #define QUOR_REVERB_LANES 0
#endif

namespace
{
// Brings a value that may be denormal back to zero, as JUCE_UNDENORMALISE does on Intel. Any zero
// comes out as +0.
inline float undenormalise (float x) noexcept
{
#if JUCE_INTEL
    x += 0.1f;
    x -= 0.1f;
#endif
    return x;
}

inline std::uint32_t bitsOf (float x) noexcept
{
    return std::bit_cast<std::uint32_t> (x);
}

// The next n values of a smoothed value that is smoothing, as n calls of getNextValue() give them.
[[gnu::noinline]] void smoothedValues (juce::SmoothedValue<float>& value, float* out, int n) noexcept
{
    for (int k = 0; k < n; ++k)
        out[k] = value.getNextValue();
}

// The next n values of a smoothed value: while it is not smoothing, its target n times.
inline void nextValues (juce::SmoothedValue<float>& value, float* out, int n) noexcept
{
    if (! value.isSmoothing())
        std::fill (out, out + n, value.getTargetValue());
    else
        smoothedValues (value, out, n);
}

#if QUOR_REVERB_LANES
inline __m128 undenormalise (__m128 x) noexcept
{
    const __m128 tenth = _mm_set1_ps (0.1f);
    return _mm_sub_ps (_mm_add_ps (x, tenth), tenth);
}

inline bool allBitsZero (__m128 x) noexcept
{
    const __m128i bits = _mm_castps_si128 (x);
    return _mm_movemask_epi8 (_mm_cmpeq_epi32 (bits, _mm_setzero_si128())) == 0xffff;
}

// rows[r][k] for four rows into out[k][r], for k in [0, length), length a multiple of four.
inline void transposeFourRows (const float* r0, const float* r1, const float* r2, const float* r3, float* out, int stride,
                               int length) noexcept
{
    for (int k = 0; k < length; k += 4)
    {
        __m128 a = _mm_loadu_ps (r0 + k), b = _mm_loadu_ps (r1 + k), c = _mm_loadu_ps (r2 + k), d = _mm_loadu_ps (r3 + k);
        _MM_TRANSPOSE4_PS (a, b, c, d);
        _mm_store_ps (out + (k + 0) * stride, a);
        _mm_store_ps (out + (k + 1) * stride, b);
        _mm_store_ps (out + (k + 2) * stride, c);
        _mm_store_ps (out + (k + 3) * stride, d);
    }
}

// The inverse: in[k][r] of four rows back into rows[r][k].
inline void transposeToFourRows (const float* in, int stride, float* r0, float* r1, float* r2, float* r3, int length) noexcept
{
    for (int k = 0; k < length; k += 4)
    {
        __m128 a = _mm_load_ps (in + (k + 0) * stride), b = _mm_load_ps (in + (k + 1) * stride);
        __m128 c = _mm_load_ps (in + (k + 2) * stride), d = _mm_load_ps (in + (k + 3) * stride);
        _MM_TRANSPOSE4_PS (a, b, c, d);
        _mm_storeu_ps (r0 + k, a);
        _mm_storeu_ps (r1 + k, b);
        _mm_storeu_ps (r2 + k, c);
        _mm_storeu_ps (r3 + k, d);
    }
}

// One all-pass step on lane 0 only (or on all four): buffer' = undenormalise (in + buffered / 2),
// out = buffered - in.
template <bool single>
inline void allPassStep (float* buffer, float* io, __m128& written) noexcept
{
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 in = single ? _mm_load_ss (io) : _mm_loadu_ps (io);
    const __m128 buffered = single ? _mm_load_ss (buffer) : _mm_loadu_ps (buffer);
    const __m128 stored = undenormalise (_mm_add_ps (in, _mm_mul_ps (buffered, half)));
    const __m128 out = _mm_sub_ps (buffered, in);

    if constexpr (single)
    {
        _mm_store_ss (buffer, stored);
        _mm_store_ss (io, out);
    }
    else
    {
        _mm_storeu_ps (buffer, stored);
        _mm_storeu_ps (io, out);
    }

    written = _mm_or_ps (written, stored);
}
#endif

// Neither control is smoothing, so every sample has the target, and the targets keep a comb fed
// zeros with zeros in it at +0.
bool steadyControls (const juce::SmoothedValue<float>& dampingValue, const juce::SmoothedValue<float>& feedbackValue) noexcept
{
    const float d = dampingValue.getTargetValue(), f = feedbackValue.getTargetValue();
    return ! dampingValue.isSmoothing() && ! feedbackValue.isSmoothing() && d >= 0.0f && d <= 1.0f && f >= 0.0f
        && f <= std::numeric_limits<float>::max();
}
} // namespace

// The chunk's damping and feedback per sample; steady as steadyControls says.
struct BlockReverb::ChunkControls
{
    float damp[chunkLength], feedback[chunkLength];
    bool steady = false;

    void take (juce::SmoothedValue<float>& dampingValue, juce::SmoothedValue<float>& feedbackValue, int n) noexcept
    {
        steady = steadyControls (dampingValue, feedbackValue);
        nextValues (dampingValue, damp, n);
        nextValues (feedbackValue, feedback, n);
    }
};

bool BlockReverb::isAtRest (int channels) const noexcept
{
    for (int channel = 0; channel < std::min (channels, numChannels); ++channel)
        if (! channelIsIdle (channel))
            return false;

    return steadyControls (damping, feedback) && ! dryGain.isSmoothing() && ! wetGain1.isSmoothing() && ! wetGain2.isSmoothing();
}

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

BlockReverb::BlockReverb (Kernel k) : kernel (QUOR_REVERB_LANES ? k : Kernel::scalar)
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
    shortestComb = std::numeric_limits<int>::max();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const int spread = channel * stereoSpread;
        longestLine[(size_t) channel] = 1;

        for (int i = 0; i < numCombs; ++i)
        {
            auto& comb = combs[(size_t) channel][(size_t) i];
            comb.setSize ((rate * (combTunings[i] + spread)) / 44100);
            shortestComb = std::min (shortestComb, comb.size());
            longestLine[(size_t) channel] = std::max (longestLine[(size_t) channel], comb.size());
        }

        for (int i = 0; i < numAllPasses; ++i)
        {
            auto& allPass = allPasses[(size_t) channel][(size_t) i];
            allPass.setSize ((rate * (allPassTunings[i] + spread)) / 44100);
            longestLine[(size_t) channel] = std::max (longestLine[(size_t) channel], allPass.size());
        }
    }

    zeroRun = longestLine;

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

    zeroRun = longestLine;
}

// A chunk never reads a comb's slot that it has written, so every comb can read its chunk first and
// write it back afterwards.
int BlockReverb::chunkSize() const noexcept
{
    return std::min (chunkLength, shortestComb);
}

// Whether the channels' filters hold zeros only and the input is all zeros: then the filters would
// give +0 for every sample and keep holding zeros (for steady controls).
bool BlockReverb::filtersAreIdle (int firstChannel, int channels, const float* input, int n) const noexcept
{
    for (int channel = firstChannel; channel < firstChannel + channels; ++channel)
        if (! channelIsIdle (channel))
            return false;

    bool zeros = true;

    for (int k = 0; k < n; ++k)
        zeros &= input[k] == 0.0f;

    return zeros;
}

void BlockReverb::processChannels (int firstChannel, int channels, const float* input, const ChunkControls& controls,
                                   float* const* outputs, int n) noexcept
{
    if (controls.steady && filtersAreIdle (firstChannel, channels, input, n))
    {
        for (int channel = firstChannel; channel < firstChannel + channels; ++channel)
        {
            std::fill (outputs[channel - firstChannel], outputs[channel - firstChannel] + n, 0.0f);

            for (auto& comb : combs[(size_t) channel])
                comb.advance (n);

            for (auto& allPass : allPasses[(size_t) channel])
                allPass.advance (n);
        }

        return;
    }

#if QUOR_REVERB_LANES
    if (kernel == Kernel::lanes)
    {
        processChannelsInLanes (firstChannel, channels, input, controls, outputs, n);
        return;
    }
#endif

    for (int channel = firstChannel; channel < firstChannel + channels; ++channel)
        processChannelOneByOne (channel, input, controls, outputs[channel - firstChannel], n);
}

#if QUOR_REVERB_LANES
namespace
{
// The combs' recursion over the chunk for one or two channels: lanes[channel][k] holds the eight
// values the combs read at sample k and gets the eight values they write.
template <std::size_t channels>
void runCombLanes (float (*lanes)[BlockReverb::chunkLength][8], float (*last)[8], const float* input, const float* damp,
                   const float* feedback, __m128* written, int n) noexcept
{
    __m128 l[channels][2];

    for (std::size_t c = 0; c < channels; ++c)
        for (int g = 0; g < 2; ++g)
            l[c][g] = _mm_loadu_ps (last[c] + 4 * g);

    __m128 w[channels] {};

    for (int k = 0; k < n; ++k)
    {
        const __m128 x = _mm_set1_ps (input[k]);
        const __m128 d = _mm_set1_ps (damp[k]);
        const __m128 keep = _mm_set1_ps (1.0f - damp[k]);
        const __m128 f = _mm_set1_ps (feedback[k]);

        for (std::size_t c = 0; c < channels; ++c)
        {
            for (int g = 0; g < 2; ++g)
            {
                float* lane = lanes[c][k] + 4 * g;
                const __m128 u = _mm_load_ps (lane);
                l[c][g] = undenormalise (_mm_add_ps (_mm_mul_ps (u, keep), _mm_mul_ps (l[c][g], d)));
                const __m128 stored = undenormalise (_mm_add_ps (x, _mm_mul_ps (l[c][g], f)));
                _mm_store_ps (lane, stored);
                w[c] = _mm_or_ps (w[c], _mm_or_ps (stored, l[c][g]));
            }
        }
    }

    for (std::size_t c = 0; c < channels; ++c)
    {
        for (int g = 0; g < 2; ++g)
            _mm_storeu_ps (last[c] + 4 * g, l[c][g]);

        written[c] = _mm_or_ps (written[c], w[c]);
    }
}
} // namespace

// Per channel: each comb's chunk is read where it lies in the comb's buffer (or, where the chunk
// wraps around the buffer's end, from a scratch row it is copied into), summed in comb order for
// the output and turned into lanes; the lanes step all combs together and go back the same way;
// then the all-passes run over the output one after the other.
void BlockReverb::processChannelsInLanes (int firstChannel, int channels, const float* input, const ChunkControls& controls,
                                          float* const* outputs, int n) noexcept
{
    const int padded = (n + 3) & ~3; // the scratch rows and the outputs hold chunkLength samples
    float last[numChannels][numCombs];
    float* rows[numChannels][numCombs];
    __m128 written[numChannels] = {};

    for (int c = 0; c < channels; ++c)
    {
        auto& channelCombs = combs[(size_t) (firstChannel + c)];
        float* out = outputs[c];

        for (int i = 0; i < numCombs; ++i)
        {
            auto& comb = channelCombs[(size_t) i];
            float* at = comb.buffer.data() + comb.index;
            last[c][i] = comb.last;

            // The group of four past the chunk's end is read and written back unchanged.
            if (comb.index + padded <= comb.size())
            {
                rows[c][i] = at;
                continue;
            }

            const int first = std::min (n, comb.size() - comb.index);
            rows[c][i] = combReads[c][i];
            std::memcpy (rows[c][i], at, (size_t) first * sizeof (float));
            std::memcpy (rows[c][i] + first, comb.buffer.data(), (size_t) (n - first) * sizeof (float));
        }

        const auto& r = rows[c];

        for (int k = 0; k < padded; k += 4)
        {
            __m128 sum = _mm_setzero_ps();

            for (int i = 0; i < numCombs; ++i)
                sum = _mm_add_ps (sum, _mm_loadu_ps (r[i] + k));

            _mm_storeu_ps (out + k, sum);
        }

        transposeFourRows (r[0], r[1], r[2], r[3], combLanes[c][0], numCombs, padded);
        transposeFourRows (r[4], r[5], r[6], r[7], combLanes[c][0] + 4, numCombs, padded);
    }

    if (channels == 2)
        runCombLanes<2> (combLanes, last, input, controls.damp, controls.feedback, written, n);
    else
        runCombLanes<1> (combLanes, last, input, controls.damp, controls.feedback, written, n);

    for (int c = 0; c < channels; ++c)
    {
        auto& channelCombs = combs[(size_t) (firstChannel + c)];
        auto& r = rows[c];
        transposeToFourRows (combLanes[c][0], numCombs, r[0], r[1], r[2], r[3], padded);
        transposeToFourRows (combLanes[c][0] + 4, numCombs, r[4], r[5], r[6], r[7], padded);

        for (int i = 0; i < numCombs; ++i)
        {
            auto& comb = channelCombs[(size_t) i];

            if (r[i] == combReads[c][i])
            {
                const int first = std::min (n, comb.size() - comb.index);
                std::memcpy (comb.buffer.data() + comb.index, r[i], (size_t) first * sizeof (float));
                std::memcpy (comb.buffer.data(), r[i] + first, (size_t) (n - first) * sizeof (float));
            }

            comb.advance (n);
            comb.last = last[c][i];
        }

        float* out = outputs[c];

        for (auto& allPass : allPasses[(size_t) (firstChannel + c)])
        {
            const int size = allPass.size();
            int index = allPass.index;

            for (int k = 0; k < n;)
            {
                const int run = std::min (n - k, size - index);
                float* buffer = allPass.buffer.data() + index;
                float* io = out + k;
                int j = 0;

                for (; j + 4 <= run; j += 4)
                    allPassStep<false> (buffer + j, io + j, written[c]);

                for (; j < run; ++j)
                    allPassStep<true> (buffer + j, io + j, written[c]);

                k += run;
                index = index + run == size ? 0 : index + run;
            }

            allPass.index = index;
        }

        auto& run = zeroRun[(size_t) (firstChannel + c)];
        run = allBitsZero (written[c]) ? std::min (run + n, longestLine[(size_t) (firstChannel + c)]) : 0;
    }
}
#endif

// The channel's combs summed in order (four at a time, each sample's sum taken in the same order),
// then its all-passes in series, each over the whole run.
void BlockReverb::processChannelOneByOne (int channel, const float* input, const ChunkControls& controls, float* output,
                                          int n) noexcept
{
    const float* damp = controls.damp;
    const float* feedbackLevel = controls.feedback;
    std::uint32_t written = 0;
    std::fill (output, output + n, 0.0f);
    auto& channelCombs = combs[(size_t) channel];

    for (int first = 0; first < numCombs; first += 4)
    {
        DelayLine* c = channelCombs.data() + first;
        float* b0 = c[0].buffer.data();
        float* b1 = c[1].buffer.data();
        float* b2 = c[2].buffer.data();
        float* b3 = c[3].buffer.data();
        const int s0 = c[0].size(), s1 = c[1].size(), s2 = c[2].size(), s3 = c[3].size();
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
            written |= bitsOf (l0) | bitsOf (l1) | bitsOf (l2) | bitsOf (l3)
                     | bitsOf (b0[i0]) | bitsOf (b1[i1]) | bitsOf (b2[i2]) | bitsOf (b3[i3]);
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
        const int size = allPass.size();
        int index = allPass.index;

        for (int k = 0; k < n; ++k)
        {
            const float in = output[k];
            const float buffered = buffer[index];
            buffer[index] = undenormalise (in + (buffered * 0.5f));
            written |= bitsOf (buffer[index]);
            index = index + 1 == size ? 0 : index + 1;
            output[k] = buffered - in;
        }

        allPass.index = index;
    }

    auto& run = zeroRun[(size_t) channel];
    run = written == 0 ? std::min (run + n, longestLine[(size_t) channel]) : 0;
}

// The stereo mix: each channel's reverb times wet1, the other's times wet2, plus the dry signal; one
// value per gain while none is smoothing, else the gains' next values.
void BlockReverb::mixStereo (float* l, float* r, const float* outLeft, const float* outRight, int n) noexcept
{
    if (! dryGain.isSmoothing() && ! wetGain1.isSmoothing() && ! wetGain2.isSmoothing())
    {
        const float dry = dryGain.getTargetValue(), wet1 = wetGain1.getTargetValue(), wet2 = wetGain2.getTargetValue();

        for (int k = 0; k < n; ++k)
        {
            l[k] = outLeft[k] * wet1 + outRight[k] * wet2 + l[k] * dry;
            r[k] = outRight[k] * wet1 + outLeft[k] * wet2 + r[k] * dry;
        }

        return;
    }

    float dry[chunkLength], wet1[chunkLength], wet2[chunkLength];
    nextValues (dryGain, dry, n);
    nextValues (wetGain1, wet1, n);
    nextValues (wetGain2, wet2, n);

    for (int k = 0; k < n; ++k)
    {
        l[k] = outLeft[k] * wet1[k] + outRight[k] * wet2[k] + l[k] * dry[k];
        r[k] = outRight[k] * wet1[k] + outLeft[k] * wet2[k] + r[k] * dry[k];
    }
}

// The mono mix: the reverb times wet1 plus the dry signal (wet2 is not used and does not move on).
void BlockReverb::mixMono (float* s, const float* output, int n) noexcept
{
    if (! dryGain.isSmoothing() && ! wetGain1.isSmoothing())
    {
        const float dry = dryGain.getTargetValue(), wet1 = wetGain1.getTargetValue();

        for (int k = 0; k < n; ++k)
            s[k] = output[k] * wet1 + s[k] * dry;

        return;
    }

    float dry[chunkLength], wet1[chunkLength];
    nextValues (dryGain, dry, n);
    nextValues (wetGain1, wet1, n);

    for (int k = 0; k < n; ++k)
        s[k] = output[k] * wet1[k] + s[k] * dry[k];
}

void BlockReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    alignas (16) float input[chunkLength], outLeft[chunkLength], outRight[chunkLength];
    float* const outputs[] = { outLeft, outRight };
    ChunkControls controls;
    const int chunk = chunkSize();

    for (int done = 0; done < numSamples; done += chunk)
    {
        const int n = std::min (chunk, numSamples - done);
        float* l = left + done;
        float* r = right + done;

        for (int k = 0; k < n; ++k)
            input[k] = (l[k] + r[k]) * gain;

        controls.take (damping, feedback, n);
        processChannels (0, 2, input, controls, outputs, n);
        mixStereo (l, r, outLeft, outRight, n);
    }
}

void BlockReverb::processMono (float* samples, int numSamples) noexcept
{
    alignas (16) float input[chunkLength], output[chunkLength];
    float* const outputs[] = { output };
    ChunkControls controls;
    const int chunk = chunkSize();

    for (int done = 0; done < numSamples; done += chunk)
    {
        const int n = std::min (chunk, numSamples - done);
        float* s = samples + done;

        for (int k = 0; k < n; ++k)
            input[k] = s[k] * gain;

        controls.take (damping, feedback, n);
        processChannels (0, 1, input, controls, outputs, n);
        mixMono (s, output, n);
    }
}
