#include "instruments/VoiceEnvelope.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
// A stage moves its level by a fixed rate per sample, with one float rounding per step. While the
// level stays inside one binade [2^(e-1), 2^e), whose grid is one ulp, every step rounds the rate to
// the same multiple of the ulp (unless the rate lies exactly half way between two of them), so the
// level after j steps is exactly level + j * step: no rounding, and the run vectorises. Returns how
// many of the next maxSteps steps are such exact steps (0 when the next one must be taken plainly),
// and the signed step. Every level of the run stays one ulp inside the binade (so the step after it
// still rounds on its grid) and short of `end`, where the stage ends.
int exactRun (float level, float rate, bool rising, float end, int maxSteps, float& step) noexcept
{
    if (! (level > 0.0f) || ! (rate > 0.0f) || maxSteps <= 0 || (rising ? end <= level : end >= level))
        return 0;

    // The binade's bottom and its ulp straight from the level's exponent field; levels too small for
    // an ulp of their own, or too large, take plain steps.
    const auto bits = std::bit_cast<std::uint32_t> (level);
    const auto exponent = bits >> 23;

    if (exponent <= 24 || exponent >= 254)
        return 0;

    const double bottom = std::bit_cast<float> (bits & 0x7F800000u);
    const double ulp = std::bit_cast<float> ((exponent - 23) << 23);
    const double bound = rising ? 2.0 * bottom - ulp : bottom + ulp;
    step = (rising ? level + rate : level - rate) - level;
    const double distance = std::abs (static_cast<double> (step));

    if (! (distance > 0.0) || std::abs (rate - distance) == 0.5 * ulp)
        return 0;

    const auto fits = [&] (double steps)
    {
        const double last = level + steps * step;
        return rising ? last <= bound && last < end : last >= bound && last > end;
    };

    double run = std::min (std::floor (std::min (std::abs (bound - level), std::abs (end - static_cast<double> (level))) / distance),
                           static_cast<double> (maxSteps));

    while (run > 0.0 && ! fits (run))
        run -= 1.0;

    return run > 0.0 ? static_cast<int> (run) : 0;
}

// Multiplies samples[0..run) by level + (j + 1) * step, each exact; returns the last level.
float applyExactRun (float* samples, float level, float step, int run) noexcept
{
    for (int j = 0; j < run; ++j)
        samples[j] *= level + static_cast<float> (j + 1) * step;

    return level + static_cast<float> (run) * step;
}
} // namespace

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

int VoiceEnvelope::releaseValuesUntilIdle (int limit) const noexcept
{
    // The release's steps as applyTo takes them, without the samples.
    float v = level;
    float step = 0.0f;

    for (int k = 0; k < limit; ++k)
    {
        if (const int run = exactRun (v, releaseRate, false, 0.0f, limit - k, step); run > 0)
        {
            v = v + static_cast<float> (run) * step;
            k += run - 1;
            continue;
        }

        v -= releaseRate;

        if (v <= 0.0f)
            return k + 1;
    }

    return limit + 1;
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
    float step = 0.0f;

    if (state == State::attack)
    {
        for (; k < n; ++k)
        {
            if (const int run = exactRun (v, attackRate, true, 1.0f, n - k, step); run > 0)
            {
                v = applyExactRun (samples + k, v, step, run);
                k += run - 1;
                continue;
            }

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
            if (const int run = exactRun (v, decayRate, false, sustain, n - k, step); run > 0)
            {
                v = applyExactRun (samples + k, v, step, run);
                k += run - 1;
                continue;
            }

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
            if (const int run = exactRun (v, releaseRate, false, 0.0f, n - k, step); run > 0)
            {
                v = applyExactRun (samples + k, v, step, run);
                k += run - 1;
                continue;
            }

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
