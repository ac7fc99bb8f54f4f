/*
 * Turns timing and sweep parameter indices into lengths in beats, maps a beat to a sweep's morph
 * position through a phase and a curve, and maps a beat to a sample offset within a block. Table
 * lookups clamp their index, so an out-of-range index reads the nearest end entry.
 */
#include "engine/Timing.h"

#include <cmath>

namespace
{
template <std::size_t size>
double tableEntry (const std::array<double, size>& table, int index) noexcept
{
    // Index clamped to 0..size-1; e.g. -3 reads the first entry, 99 the last.
    return table[(std::size_t) juce::jlimit (0, (int) size - 1, index)];
}

double smoothStep (double t) noexcept
{
    return t * t * (3.0 - 2.0 * t);
}
} // namespace

int truncatedValue (float rawValue) noexcept
{
    // Raw values of choices are whole numbers; anything not representable counts as the first choice.
    if (! (std::abs (rawValue) < 1.0e9f))
        return 0;

    // Truncates toward zero, so 2.7 gives 2 and -0.5 gives 0.
    return static_cast<int> (rawValue);
}

double syncBeats (int syncIndex) noexcept
{
    // Four beats per table unit; an entry of 0.25 gives 1 beat.
    return 4.0 * tableEntry (syncNoteValues, syncIndex);
}

double freeBeats (double seconds, double bpm) noexcept
{
    // e.g. 2 s at 120 bpm gives 4 beats; never below minimumFreeBeats.
    return std::max (seconds * bpm / 60.0, minimumFreeBeats);
}

double randomBeats (int k) noexcept
{
    return 4.0 * tableEntry (randomNoteValues, k);
}

double timingBeats (int mode, int syncIndex, double freeSeconds, double bpm, juce::Random& random,
                    std::atomic<int>& randomIndex) noexcept
{
    if (mode == timingFree)
        return freeBeats (freeSeconds, bpm);

    if (mode == timingRandom)
    {
        const int k = random.nextInt ((int) randomNoteValues.size());
        // The chosen index is stored for other readers of randomIndex.
        randomIndex = k;
        return randomBeats (k);
    }

    return syncBeats (syncIndex);
}

double sweepDurationBeats (int durationMode, int barsIndex, double freeSeconds, double bpm) noexcept
{
    // Any nonzero mode counts as free time, which here is not floored by minimumFreeBeats.
    if (durationMode != 0)
        return freeSeconds * bpm / 60.0;

    return 4.0 * tableEntry (sweepBars, barsIndex);
}

double sweepPhase (double beat, double sweepStartBeat, double durationBeats, int morphMode) noexcept
{
    double t = std::max (beat - sweepStartBeat, 0.0) / durationBeats;

    switch (morphMode)
    {
        case morphLoop:
            // Loop keeps the fractional part: t = 2.3 gives 0.3.
            return t - std::floor (t);

        case morphBounce:
        {
            const double r = std::fmod (t, 2.0);
            // Bounce rises then falls back: t = 1.25 gives 0.75.
            return r < 1.0 ? r : 2.0 - r;
        }

        default:
            // Any other mode runs once and holds at 1.
            return std::min (t, 1.0);
    }
}

double applyMorphCurve (double t, int curve) noexcept
{
    switch (curve)
    {
        case curveExponential: return t * t;
        case curveSCurve:      return smoothStep (t);
        case curveLogarithmic: return 1.0 - (1.0 - t) * (1.0 - t);
        default:               return t;
    }
}

double inverseMorphCurve (double y, int curve) noexcept
{
    y = juce::jlimit (0.0, 1.0, y);

    switch (curve)
    {
        case curveExponential: return std::sqrt (y);
        case curveLogarithmic: return 1.0 - std::sqrt (1.0 - y);
        case curveSCurve:
        {
            // Newton's method from t = y; five steps are plenty for a display-rate position.
            double t = y;

            for (int step = 0; step < 5; ++step)
            {
                // Derivative of 3t² - 2t³; it nears zero at t = 0 and t = 1, where a Newton step
                // would overshoot.
                const double slope = 6.0 * t * (1.0 - t);

                if (std::abs (slope) < 1.0e-6)
                    return t;

                t = juce::jlimit (0.0, 1.0, t - (smoothStep (t) - y) / slope);
            }

            return t;
        }
        default: return y;
    }
}

double sweptMorphPosition (double beat, double sweepStartBeat, double durationBeats, int morphMode,
                           int curve) noexcept
{
    if (durationBeats <= minimumSweepBeats)
        return 1.0;

    return applyMorphCurve (sweepPhase (beat, sweepStartBeat, durationBeats, morphMode), curve);
}

int sampleIndexForBeat (double beat, double blockStartBeat, double beatsPerSample, int numSamples) noexcept
{
    const double position = (beat - blockStartBeat) / beatsPerSample;

    // Compared as doubles first, so huge or undefined positions never reach the integer conversion.
    if (! (position >= 1.0))
        return 0;

    const int last = std::max (numSamples - 1, 0);
    // e.g. position 5.8 with 4 samples gives 3, the last index; NaN or anything below 1 gives 0.
    return position >= (double) last ? last : static_cast<int> (position);
}
