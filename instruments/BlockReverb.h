#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// The reverb of juce::Reverb (JUCE 7.0.5: eight parallel combs and four series all-passes per
// channel, tunings, smoothing and the 0.1 add-and-subtract against denormals included), value for
// value and bit for bit, with the same interface. It runs a block in chunks: on x86 the eight combs
// of a channel (of both channels in stereo) step together in SIMD lanes and the all-passes run four
// samples at a time. A channel whose filters hold nothing but zeros (after a reset, until the first
// sound), fed a chunk of zeros, gives zeros: that chunk skips its filters.
class BlockReverb
{
public:
    using Parameters = juce::Reverb::Parameters;

    // How the filters are stepped: the combs in SIMD lanes where SSE2 is there (elsewhere this falls
    // back to the other), or four combs at a time in scalar code. Both give the same values.
    enum class Kernel { lanes, scalar };

    explicit BlockReverb (Kernel kernel = Kernel::lanes);

    void setParameters (const Parameters& newParameters) noexcept;
    const Parameters& getParameters() const noexcept { return parameters; }

    // Sizes the delay lines for the rate (allocates when a size changes) and clears them.
    void setSampleRate (double sampleRate);
    void reset() noexcept;

    void processStereo (float* left, float* right, int numSamples) noexcept;
    void processMono (float* samples, int numSamples) noexcept;

    // Whether the channel's filters are known to hold zeros only, so chunks of zeros skip them.
    bool channelIsIdle (int channel) const noexcept { return zeroRun[(size_t) channel] >= longestLine[(size_t) channel]; }

    // The first `channels` channels idle and no control moving: a block of zeros gives zeros and
    // changes nothing but the lines' positions, and lines of zeros are the same wherever they stand.
    bool isAtRest (int channels) const noexcept;

    static constexpr int chunkLength = 256; // samples per pass over the filters

private:
    static constexpr int numCombs = 8, numAllPasses = 4, numChannels = 2;

    struct DelayLine
    {
        std::vector<float> buffer;
        int index = 0;
        float last = 0.0f; // the combs' low-pass state

        int size() const noexcept { return static_cast<int> (buffer.size()); }
        void setSize (int size);
        void clear() noexcept;
        void advance (int n) noexcept
        {
            index += n;

            if (index >= size())
                index = index - size() < size() ? index - size() : index % size();
        }
    };

    struct ChunkControls; // the chunk's per-sample damping and feedback

    int chunkSize() const noexcept;
    bool filtersAreIdle (int firstChannel, int channels, const float* input, int n) const noexcept;
    void processChannels (int firstChannel, int channels, const float* input, const ChunkControls&, float* const* outputs, int n) noexcept;
    void processChannelsInLanes (int firstChannel, int channels, const float* input, const ChunkControls&, float* const* outputs, int n) noexcept;
    void processChannelOneByOne (int channel, const float* input, const ChunkControls&, float* output, int n) noexcept;
    void mixStereo (float* left, float* right, const float* outLeft, const float* outRight, int n) noexcept;
    void mixMono (float* samples, const float* output, int n) noexcept;

    Kernel kernel;
    Parameters parameters;
    float gain = 0.0f;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    std::array<std::array<DelayLine, numCombs>, numChannels> combs;
    std::array<std::array<DelayLine, numAllPasses>, numChannels> allPasses;
    int shortestComb = 1;

    // Samples since a filter of the channel last held a value other than zero, counted up to its
    // longest delay line: at that count every line of the channel holds zeros only.
    std::array<int, numChannels> zeroRun {}, longestLine {};

    // The combs' chunk: what a comb reads where the chunk wraps around the end of its buffer (comb by
    // comb), then what every comb reads sample by sample (the eight combs of a sample side by side),
    // overwritten with what the combs write back.
    alignas (16) float combReads[numChannels][numCombs][chunkLength] {};
    alignas (16) float combLanes[numChannels][chunkLength][numCombs] {};
};
