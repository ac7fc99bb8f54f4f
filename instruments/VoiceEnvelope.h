#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// An attack-decay-sustain-release envelope that gives, value for value and bit for bit, what
// juce::ADSR (JUCE 7.0.5) gives for the same calls, with the same interface. applyTo() runs each
// stage in a loop of its own with the level in a register, which is where a synthesiser whose notes
// start and end all the time spends its time.
class VoiceEnvelope
{
public:
    using Parameters = juce::ADSR::Parameters;

    VoiceEnvelope() noexcept { recalculateRates(); }

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void setParameters (const Parameters& newParameters) noexcept;
    const Parameters& getParameters() const noexcept { return parameters; }
    bool isActive() const noexcept { return state != State::idle; }

    // How many of its next values it gives before it is idle, the value that ends it included; more
    // than limit when it is still active after limit values. Only a release ends by itself.
    int valuesUntilIdle (int limit) const noexcept
    {
        if (state != State::release)
            return isActive() ? limit + 1 : 0;

        return releaseValuesUntilIdle (limit);
    }

    void reset() noexcept;
    void noteOn() noexcept;
    void noteOff() noexcept;
    float getNextSample() noexcept;

    // Multiplies the next n values into samples, as juce::ADSR::applyEnvelopeToBuffer does.
    void applyTo (float* samples, int n) noexcept;

    // While it holds its sustain, applyTo leaves it as it is: it then multiplies by the sustain level
    // (writes zeros for 0, leaves samples alone for 1). -1 while it moves or is idle.
    float steadyGain() const noexcept { return state == State::sustain ? parameters.sustain : -1.0f; }

private:
    enum class State { idle, attack, decay, sustain, release };

    int releaseValuesUntilIdle (int limit) const noexcept;
    void recalculateRates() noexcept;
    void goToNextState() noexcept;

    State state = State::idle;
    Parameters parameters;
    double sampleRate = 44100.0;
    float level = 0.0f, attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;
};
