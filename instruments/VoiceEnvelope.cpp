#include "instruments/VoiceEnvelope.h"

#include <algorithm>

void VoiceEnvelope::setParameters (const Parameters& newParameters) noexcept
{
    parameters = newParameters;
    recalculateRates();
}

void VoiceEnvelope::recalculateRates() noexcept
{
    // A stage of no time has no rate (-1) and is skipped.
    const auto rate = [this] (float distance, float seconds)
    {
        return seconds > 0.0f ? static_cast<float> (distance / (seconds * sampleRate)) : -1.0f;
    };

    attackRate = rate (1.0f, parameters.attack);
    decayRate = rate (1.0f - parameters.sustain, parameters.decay);
    releaseRate = rate (parameters.sustain, parameters.release);

    if ((state == State::attack && attackRate <= 0.0f)
        || (state == State::decay && (decayRate <= 0.0f || level <= parameters.sustain))
        || (state == State::release && releaseRate <= 0.0f))
        goToNextState();
}

void VoiceEnvelope::goToNextState() noexcept
{
    if (state == State::attack)
        state = decayRate > 0.0f ? State::decay : State::sustain;
    else if (state == State::decay)
        state = State::sustain;
    else if (state == State::release)
        reset();
}

void VoiceEnvelope::reset() noexcept
{
    level = 0.0f;
    state = State::idle;
}

void VoiceEnvelope::noteOn() noexcept
{
    if (attackRate > 0.0f)
    {
        state = State::attack;
    }
    else if (decayRate > 0.0f)
    {
        level = 1.0f;
        state = State::decay;
    }
    else
    {
        level = parameters.sustain;
        state = State::sustain;
    }
}

void VoiceEnvelope::noteOff() noexcept
{
    if (state == State::idle)
        return;

    if (parameters.release > 0.0f)
    {
        releaseRate = static_cast<float> (level / (parameters.release * sampleRate));
        state = State::release;
    }
    else
    {
        reset();
    }
}

float VoiceEnvelope::getNextSample() noexcept
{
    switch (state)
    {
        case State::idle:
            return 0.0f;

        case State::attack:
            level += attackRate;

            if (level >= 1.0f)
            {
                level = 1.0f;
                goToNextState();
            }
            break;

        case State::decay:
            level -= decayRate;

            if (level <= parameters.sustain)
            {
                level = parameters.sustain;
                goToNextState();
            }
            break;

        case State::sustain:
            level = parameters.sustain;
            break;

        case State::release:
            level -= releaseRate;

            if (level <= 0.0f)
                goToNextState();
            break;
    }

    return level;
}

void VoiceEnvelope::applyTo (float* samples, int n) noexcept
{
    if (state == State::idle)
    {
        std::fill (samples, samples + n, 0.0f);
        return;
    }

    if (state == State::sustain)
    {
        // juce::AudioBuffer::applyGain: nothing for 1, silence for 0.
        const float gain = parameters.sustain;

        if (gain == 0.0f)
            std::fill (samples, samples + n, 0.0f);
        else if (gain != 1.0f)
            for (int k = 0; k < n; ++k)
                samples[k] *= gain;

        return;
    }

    // Each moving stage runs until it ends; the sample that ends it is multiplied by the level the
    // stage ends on, and the rest of the run goes on sample by sample, as JUCE's loop does.
    int k = 0;
    float v = level;

    if (state == State::attack)
    {
        for (; k < n; ++k)
        {
            v += attackRate;

            if (v >= 1.0f)
                break;

            samples[k] *= v;
        }

        level = v;

        if (k == n)
            return;

        level = 1.0f;
        goToNextState();
        samples[k++] *= level;
        v = level;
    }

    if (state == State::decay)
    {
        const float sustain = parameters.sustain;

        for (; k < n; ++k)
        {
            v -= decayRate;

            if (v <= sustain)
                break;

            samples[k] *= v;
        }

        level = v;

        if (k == n)
            return;

        level = sustain;
        goToNextState();
        samples[k++] *= level;
    }
    else if (state == State::release)
    {
        for (; k < n; ++k)
        {
            v -= releaseRate;

            if (v <= 0.0f)
                break;

            samples[k] *= v;
        }

        level = v;

        if (k == n)
            return;

        goToNextState();
        samples[k++] *= level;
    }

    for (; k < n; ++k)
        samples[k] *= getNextSample();
}
