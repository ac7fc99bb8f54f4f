/*
 * Tests the timing functions and then the processor's own versions of them. Index tables give
 * beats, and out-of-range indices clamp to the table's ends. Free times convert seconds to beats
 * at the tempo, with a floor in freeBeats but none for the sweep. Random mode makes one draw per
 * call and always publishes the index. sweptMorphPosition combines mode and curve over the beats
 * since the sweep started, inverseMorphCurve undoes each curve, and sampleIndexForBeat maps a beat
 * to a sample inside the block. The last test sets parameters by id and expects the processor to
 * give the same numbers.
 */
#include "engine/Timing.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

namespace
{
TEST (Timing, TablesInBeats)
{
    // These fit syncBeats (i) = 16 / 2^i: 16 at index 0, 1 at index 4, 1/32 at index 9.
    EXPECT_DOUBLE_EQ (syncBeats (4), 1.0);         // 1/4
    EXPECT_DOUBLE_EQ (syncBeats (0), 16.0);        // 4 whole notes
    EXPECT_DOUBLE_EQ (syncBeats (9), 1.0 / 32.0);  // 1/128
    // sweepBars and restLengths count bars or whole notes, so multiplying by 4 gives beats: index
    // 3 is 8 bars, restLengths[0] is 2 and restLengths[5] is 1/16.
    EXPECT_DOUBLE_EQ (4.0 * sweepBars[3], 32.0);   // 8 bars
    EXPECT_DOUBLE_EQ (randomBeats (0), 0.25);
    // Consistent with doubling from 0.25 beats: 0.25, 0.5, 1, 2.
    EXPECT_DOUBLE_EQ (randomBeats (3), 2.0);
    EXPECT_DOUBLE_EQ (4.0 * restLengths[0], 8.0);
    EXPECT_DOUBLE_EQ (4.0 * restLengths[5], 0.25);

    // Indices outside a table stay inside it.
    EXPECT_DOUBLE_EQ (syncBeats (-3), 16.0);
    EXPECT_DOUBLE_EQ (syncBeats (42), 1.0 / 32.0);
}

TEST (Timing, FreeTimesFollowTheTempoWithAFloor)
{
    // Seconds times tempo over 60: 0.5 s at 120 bpm is 1 beat, and at 60 bpm it is 0.5 beat.
    EXPECT_DOUBLE_EQ (freeBeats (0.5, 120.0), 1.0);
    EXPECT_DOUBLE_EQ (freeBeats (0.5, 60.0), 0.5);
    EXPECT_DOUBLE_EQ (freeBeats (0.01, 5.0), 0.001); // 0.00083 beats raised to the floor
    // With first argument 1 the seconds count: 30 s at 120 bpm is 60 beats. With 0 the bar index
    // counts: index 3 is 8 bars, which is 32 beats.
    EXPECT_DOUBLE_EQ (sweepDurationBeats (1, 3, 30.0, 120.0), 60.0);
    EXPECT_DOUBLE_EQ (sweepDurationBeats (0, 3, 30.0, 120.0), 32.0);
    // 1e-12 s at 20 bpm is 1e-12 × 20 / 60 beats, kept even though it is far below freeBeats'
    // 0.001.
    EXPECT_DOUBLE_EQ (sweepDurationBeats (1, 3, 1.0e-12, 20.0), 1.0e-12 / 3.0); // no floor for the sweep
}

TEST (Timing, RandomModeDrawsOnceAndAlwaysPublishesTheIndex)
{
    juce::Random random (1234);
    // The mirror with the same seed predicts each draw that timingBeats should make.
    juce::Random mirror (1234);
    std::atomic<int> index { -1 };
    bool sawRepeat = false;

    for (int i = 0; i < 64; ++i)
    {
        const int expected = mirror.nextInt (4);
        const int before = index.load();
        index = -7; // the display value is written even when the same index comes again
        EXPECT_DOUBLE_EQ (timingBeats (timingRandom, 0, 0.0, 120.0, random, index), randomBeats (expected));
        EXPECT_EQ (index.load(), expected);
        // A repeated index is the case where the -7 written above shows whether the index is
        // published even when unchanged.
        sawRepeat = sawRepeat || before == expected;
    }

    EXPECT_TRUE (sawRepeat);
    // After 64 calls both generators are still in step, so each call made exactly one draw.
    EXPECT_EQ (random.nextInt(), mirror.nextInt()); // exactly one draw per call

    // Sync and Free draw nothing.
    timingBeats (timingSync, 4, 0.5, 120.0, random, index);
    timingBeats (timingFree, 4, 0.5, 120.0, random, index);
    EXPECT_EQ (random.nextInt(), mirror.nextInt());
}

TEST (Timing, SweepModesAndCurves)
{
    struct Case
    {
        double beat;
        int mode;
        int curve;
        double expected;
    };

    // 8 bars = 32 beats, sweep started at beat 100.
    const Case cases[] = {
        { 116.0, morphOneShot, curveLinear, 0.5 },
        { 140.0, morphOneShot, curveLinear, 1.0 },
        { 140.0, morphLoop, curveLinear, 0.25 },
        { 140.0, morphBounce, curveLinear, 0.75 },
        { 164.0, morphBounce, curveLinear, 0.0 },        // back at A after two passes
        { 196.0, morphBounce, curveLinear, 1.0 },
        { 116.0, morphOneShot, curveExponential, 0.25 },
        { 116.0, morphOneShot, curveSCurve, 0.5 },
        { 108.0, morphOneShot, curveSCurve, 0.15625 },
        { 116.0, morphOneShot, curveLogarithmic, 0.75 },
        { 140.0, morphLoop, curveLogarithmic, 1.0 - 0.75 * 0.75 },
    };

    // 116 is 16 of 32 beats in, a phase of 0.5. The expected values fit t² for exponential, 3t² −
    // 2t³ for S-curve (0.15625 at t = 0.25) and 1 − (1 − t)² for logarithmic. At beat 140 the
    // phase is 1.25: one-shot holds at 1, loop wraps to 0.25, and bounce comes back to 0.75. Phase
    // 2 at beat 164 gives 0, and phase 3 at beat 196 gives 1.
    for (const auto& c : cases)
        EXPECT_NEAR (sweptMorphPosition (c.beat, 100.0, 32.0, c.mode, c.curve), c.expected, 1e-12)
            << c.beat << " mode " << c.mode << " curve " << c.curve;

    // Before the sweep start the phase is 0, whatever the curve and mode.
    for (int curve = 0; curve < 4; ++curve)
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ (sweptMorphPosition (90.0, 100.0, 32.0, mode, curve), 0.0);

    // A sweep without length sits at Vazad B.
    EXPECT_EQ (sweptMorphPosition (90.0, 100.0, 1.0e-9, morphLoop, curveLinear), 1.0);
    // Both the tiny and the zero length give 1 even before the start, where a real sweep gives 0.
    EXPECT_EQ (sweptMorphPosition (90.0, 100.0, 0.0, morphLoop, curveLinear), 1.0);
}

TEST (Timing, InverseCurvesUndoTheCurves)
{
    for (int curve = 0; curve < 4; ++curve)
    {
        for (int i = 0; i <= 100; ++i)
        {
            // 101 evenly spaced points from 0 to 1 for each curve.
            const double y = i / 100.0;
            const double t = inverseMorphCurve (y, curve);
            EXPECT_GE (t, 0.0);
            EXPECT_LE (t, 1.0);
            // Five Newton steps leave the S-curve a little short near its flat ends.
            EXPECT_NEAR (applyMorphCurve (t, curve), y, curve == curveSCurve ? 2e-3 : 1e-12) << "curve " << curve << " y " << y;
        }

        // Inputs outside 0 to 1 clamp to the ends instead of extrapolating the curve.
        EXPECT_EQ (inverseMorphCurve (-0.5, curve), 0.0);
        EXPECT_EQ (inverseMorphCurve (1.5, curve), 1.0);
    }

    // At the S-curve's middle and ends the inverse must be exact, without the Newton tolerance.
    EXPECT_EQ (inverseMorphCurve (0.5, curveSCurve), 0.5);
    EXPECT_EQ (inverseMorphCurve (0.0, curveSCurve), 0.0);
    EXPECT_EQ (inverseMorphCurve (1.0, curveSCurve), 1.0);
}

TEST (Timing, SampleIndexTruncatesAndStaysInTheBlock)
{
    const double h = 0.25; // beats per sample

    EXPECT_EQ (sampleIndexForBeat (10.0, 10.0, h, 8), 0);
    // The index is truncated: (10.74 − 10) / 0.25 is 2.96, which gives 2.
    EXPECT_EQ (sampleIndexForBeat (10.74, 10.0, h, 8), 2);
    EXPECT_EQ (sampleIndexForBeat (11.0, 10.0, h, 8), 4);
    EXPECT_EQ (sampleIndexForBeat (9.0, 10.0, h, 8), 0);   // in the past
    // Results clamp to 0 to 7 for a block of 8 samples.
    EXPECT_EQ (sampleIndexForBeat (99.0, 10.0, h, 8), 7);  // beyond the block
    EXPECT_EQ (sampleIndexForBeat (std::nan (""), 10.0, h, 8), 0);
    // NaN gives 0. 1e300 / 1e-300 overflows to infinity and clamps to the last sample.
    EXPECT_EQ (sampleIndexForBeat (1.0e300, 0.0, 1.0e-300, 8), 7);
}

// The processor's own timing functions read its parameters.
TEST (Timing, ProcessorReadsItsParameters)
{
    GeneratorHarness h;
    auto& p = h.processor;

    h.set ("intervalMode", 0.0f);
    h.set ("intervalSync", 4.0f);
    // Sync index 4 is one beat whatever the tempo.
    EXPECT_DOUBLE_EQ (p.intervalBeats (60.0), 1.0);
    h.set ("intervalMode", 1.0f);
    h.set ("intervalFree", 0.5f);
    // 0.5 s at 60 bpm is 0.5 beat; the tolerance allows for the float parameter.
    EXPECT_NEAR (p.intervalBeats (60.0), 0.5, 1e-6);

    h.set ("lengthMode", 2.0f);
    // Setting -1 first shows that lengthBeats publishes the index it draws.
    p.randomLengthIndex = -1;
    const double length = p.lengthBeats (120.0);
    ASSERT_GE (p.randomLengthIndex.load(), 0);
    EXPECT_DOUBLE_EQ (length, randomBeats (p.randomLengthIndex.load()));

    h.set ("morphDurMode", 0.0f);
    h.set ("morphDurBars", 3.0f);
    // Mode 0 uses the bar index: index 3 is 8 bars, which is 32 beats at any tempo.
    EXPECT_DOUBLE_EQ (p.morphDurationBeats (120.0), 32.0);

    h.set ("morphPos", 37.0f);
    h.set ("autoSweep", 0.0f);
    // With the sweep off, the position is morphPos / 100 and the beat is ignored.
    EXPECT_NEAR (p.morphPositionAt (1000.0, 120.0), 0.37, 1e-6);

    h.set ("autoSweep", 1.0f);
    h.set ("morphMode", (float) morphBounce);
    h.set ("morphCurve", (float) curveLinear);
    p.sweepStartBeat = 100.0;
    // The 32-beat duration set above still holds, so this matches the bounce case at beat 140 in
    // the sweep table.
    EXPECT_DOUBLE_EQ (p.morphPositionAt (140.0, 120.0), 0.75);
}
} // namespace
