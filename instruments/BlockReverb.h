#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// The reverb of juce::Reverb (JUCE 7.0.5: eight parallel combs and four series all-passes per
// channel, tunings, smoothing and the 0.1 add-and-subtract against denormals included), value for
// value and bit for bit, with the same interface. It runs a block filter by filter, four combs at a
// time, and wraps its delay lines by comparison rather than by a division per filter per sample.
class BlockReverb
{
public:
    using Parameters = juce::Reverb::Parameters;

    BlockReverb();

    void setParameters (const Parameters& newParameters) noexcept;
    const Parameters& getParameters() const noexcept { return parameters; }

    // Sizes the delay lines for the rate (allocates when a size changes) and clears them.
    void setSampleRate (double sampleRate);
    void reset() noexcept;

    void processStereo (float* left, float* right, int numSamples) noexcept;
    void processMono (float* samples, int numSamples) noexcept;

private:
    static constexpr int numCombs = 8, numAllPasses = 4, numChannels = 2;

    struct DelayLine
    {
        std::vector<float> buffer;
        int index = 0;
        float last = 0.0f; // the combs' low-pass state

        void setSize (int size);
        void clear() noexcept;
    };

    void processChannel (int channel, const float* input, const float* damping, const float* feedback, float* output, int n) noexcept;

    Parameters parameters;
    float gain = 0.0f;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    std::array<std::array<DelayLine, numCombs>, numChannels> combs;
    std::array<std::array<DelayLine, numAllPasses>, numChannels> allPasses;
};
