/*
 * Works out each block's starting beat from the host's time in samples where it can, otherwise
 * from where the last block ended, and records the sample where the host's time should next be.
 */
#include "engine/BeatlessHostClock.h"

double BeatlessHostClock::startBeat (const juce::Optional<juce::int64>& timeInSamples, bool continuing,
                                     double lastEndBeat, double beatsPerSample, int numSamples) noexcept
{
    double start = 0.0;

    if (! continuing)
        start = timeInSamples.hasValue() ? (double) *timeInSamples * beatsPerSample : 0.0;
    else if (timeInSamples.hasValue() && expectsSample)
        start = lastEndBeat + (double) (*timeInSamples - expectedSample) * beatsPerSample;
    else
        start = lastEndBeat;

    expectsSample = timeInSamples.hasValue();

    if (expectsSample)
        expectedSample = *timeInSamples + numSamples;

    return start;
}
