/*
 * Evaluates each voice's oscillator formula directly, one sine per partial and one sample per
 * call, as a reference for the block renderer. oscillator reads the voice's frequency, velocity,
 * phases and instrument number, and picks a waveform for that number. It then writes back every
 * piece of state it advanced, such as the three phases, the LFO phase, the sample position, the
 * string delay line or the modulation envelope. Because each call is one step, calls on a voice
 * must come in sample order at a fixed sample rate. pluckBurst gives a repeatable noise burst from
 * a note and velocity.
 */
#include "VoiceReference.h"

#include <algorithm>
#include <cmath>

namespace reference
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// Each partial's sine is computed in double and narrowed to float, so sums of partials accumulate
// in float.
float s (double x)
{
    return static_cast<float> (std::sin (x));
}
} // namespace

// Example: partials 3, x = pi/2 gives 1 + 0/2 - 1/3 = 0.667, times 0.62 is 0.413. A partial count
// below 1 leaves the sum at 0.
float bandLimitedSaw (int partials, double x)
{
    float sum = 0.0f;

    for (int i = 1; i <= partials; ++i)
        sum += s (i * x) / static_cast<float> (i);

    return 0.62f * sum;
}

float oscillator (SynthVoice& voice, double sampleRate)
{
    const double f = voice.frequency;
    const double sr = sampleRate;
    // The highest partial stays near 0.35 of the sample rate, then the count is clamped to 3..9.
    // At 48 kHz, 440 Hz gives 38 before clamping, so 9; 5 kHz gives 3.36, so 3. Frequencies under
    // 20 Hz count as 20, so a zero frequency cannot divide by zero.
    const int partials = std::clamp (static_cast<int> (0.35 * sr / std::max (f, 20.0)), 3, 9);
    const double inc = twoPi * f / sr;
    const double p = voice.phase, pu = voice.phaseUp, pd = voice.phaseDown;
    const float v = voice.velocity;
    // Kept apart from inc because only case 6 bends the main phase with vibrato; the two detuned
    // phases always step by the plain increment.
    double mainInc = inc;
    float h = 0.0f;

    switch (voice.instrument)
    {
        case 1:
            h = bandLimitedSaw (partials, p) * 0.75f;
            break;
        case 2:
            h = s (p) * 0.9f;
            break;
        case 3:
            // Odd harmonics with 1/n^2 weights and alternating signs; the 5th and 7th join only
            // when the partial budget reaches them.
            h = (s (p) - s (3 * p) / 9.0f + (partials >= 5 ? s (5 * p) / 25.0f : 0.0f)
                 - (partials >= 7 ? s (7 * p) / 49.0f : 0.0f)) * 0.85f;
            break;
        case 4:
        {
            const auto* buffer = voice.sampleBuffer;

            // Stops two samples before the end so that i + 1 is still a valid index. This path
            // returns before the phase update, so no phase advances once the sample has run out.
            if (buffer == nullptr || voice.samplePosition >= buffer->getNumSamples() - 2)
            {
                voice.ampEnvelope.reset();
                return 0.0f;
            }

            const auto i = static_cast<int> (voice.samplePosition);
            const float a = buffer->getSample (0, i), b = buffer->getSample (0, i + 1);
            // Linear interpolation. Position 10.25 with a = 0.2 and b = 0.6 gives 0.2 + 0.4 * 0.25
            // = 0.3, scaled to 0.405.
            h = static_cast<float> ((a + (b - a) * (voice.samplePosition - i)) * 1.35);
            // The position moves by the voice's own increment, independent of the oscillator
            // phase.
            voice.samplePosition += voice.sampleIncrement;
            break;
        }
        case 5:
        {
            // The modulation envelope is stepped once per sample only in the instruments that use
            // it (5, 9 and the default).
            const float m = voice.modEnvelope.getNextSample();
            h = (0.12f * s (2 * p) + 0.8f * s (p) + m * (0.55f * v * v + 0.15f) * s (3.58 * p)) * (1.0f + 0.12f * s (voice.lfoPhase));
            voice.lfoPhase += twoPi * 4.6 / sr;
            break;
        }
        case 6:
            h = (0.3f * s (0.5 * p) + 0.55f * s (p) + 0.28f * s (2 * p) + 0.18f * s (3 * p) + 0.14f * s (4 * p)) * 0.55f;
            // Vibrato of +/-0.35% of the frequency at a 6 Hz LFO. It changes only this sample's
            // main-phase step.
            mainInc = inc * (1.0 + 0.0035 * std::sin (voice.lfoPhase));
            voice.lfoPhase += twoPi * 6.0 / sr;
            break;
        case 7:
            h = (bandLimitedSaw (partials, pu) + bandLimitedSaw (partials, p) + bandLimitedSaw (partials, pd)) * 0.42f;
            break;
        case 8:
        {
            auto& line = voice.karplusBuffer;
            // A length of at least 1 keeps the modulo below from dividing by zero; karplusIndex
            // must already lie inside the buffer.
            const int length = std::max (voice.karplusLength, 1);
            const float y = line[(size_t) voice.karplusIndex];
            const int next = (voice.karplusIndex + 1) % length;
            // When note is -1 the loop gain drops by a further 0.9985 on every pass round the
            // line.
            const float g = voice.karplusFeedback * (voice.note == -1 ? 0.9985f : 1.0f);
            const float averaged = (y + line[(size_t) next]) * g * 0.5f;

            // First-order all-pass: out = c x[n] + x[n - 1] - c out[n - 1].
            const float c = voice.karplusAllpass;
            // karplusAllpassIn holds the previous input and karplusAllpassOut the previous output.
            // The filtered value overwrites the slot just read, so it comes back one line length
            // later.
            voice.karplusAllpassOut = (c * averaged + voice.karplusAllpassIn) - c * voice.karplusAllpassOut;
            voice.karplusAllpassIn = averaged;
            line[(size_t) voice.karplusIndex] = voice.karplusAllpassOut;
            voice.karplusIndex = next;
            // The output is the value read before the slot was overwritten.
            h = y * 0.95f;
            break;
        }
        case 9:
        {
            const float m = voice.modEnvelope.getNextSample();
            h = ((0.24f * s (5.43 * p) + 0.5f * s (2.74 * p)) * m + s (p) + s (8.9 * p) * 0.1f * m * m) * 0.8f;
            break;
        }
        default:
        {
            const float m = voice.modEnvelope.getNextSample();
            h = ((s (pu) + s (p)) * 0.44f + s (pd) * 0.16f + s (0.5 * p) * 0.28f + s (2 * p) * (m * 0.14f * v + 0.22f)
                 + s (3 * p) * 0.08f) / 1.55f;
            break;
        }
    }

    voice.phase += mainInc;
    voice.phaseUp += inc * 1.0055;
    voice.phaseDown += inc * 0.9965;

    // Wrapping only after 1024 cycles keeps the phases small enough for double precision. The two
    // detuned phases are wrapped on the same sample, though only the main phase is tested.
    // Subtracting whole cycles leaves every sine unchanged apart from rounding.
    if (voice.phase > 1024.0 * twoPi)
    {
        voice.phase = std::fmod (voice.phase, twoPi);
        voice.phaseUp = std::fmod (voice.phaseUp, twoPi);
        voice.phaseDown = std::fmod (voice.phaseDown, twoPi);
    }

    return h;
}

std::vector<float> pluckBurst (int note, float velocity, int length)
{
    std::vector<float> burst;
    // The seed depends only on the note and velocity, so equal inputs give identical bursts.
    std::uint64_t seed = static_cast<std::uint64_t> (note * 7919 + static_cast<int> (velocity * 127.0f));
    float y = 0.0f;

    for (int i = 0; i < length; ++i)
    {
        // A 48-bit linear congruential step; the mask keeps the state to 48 bits.
        seed = (seed * 0x5DEECE66Dull + 11) & ((1ull << 48) - 1);
        // The top 32 of the 48 bits are scaled by 2^-32 into [0, 1).
        float r = static_cast<float> (static_cast<std::uint32_t> (seed >> 16)) * 0x1p-32f;
        // Float rounding of values just under 2^32 can reach 1.0; the clamp keeps r below 1.
        r = std::min (r, 0.9999999f);
        // A one-pole filter chasing noise in [-1, 1). Velocity 1 gives a coefficient of 0.95,
        // close to raw noise; velocity 0 gives 0.2, a smoother and quieter burst.
        y = y + (2.0f * r - 1.0f - y) * (0.75f * velocity + 0.2f);
        burst.push_back (y);
    }

    return burst;
}
} // namespace reference
