#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// Time runs in beats (quarter notes). The tables hold note values in whole notes: a whole note is
// 4 beats, so a length in beats is 4 x the table value.

// Sync note values of the interval and the note length, by the index of `noteValueNames`.
inline constexpr std::array<double, 10> syncNoteValues { 4.0,        2.0,        1.0,         1.0 / 2.0,  1.0 / 4.0,
                                                         1.0 / 8.0,  1.0 / 16.0, 1.0 / 32.0,  1.0 / 64.0, 1.0 / 128.0 };

// Auto-sweep lengths in bars of 4 beats, by the index of `morphDurBarNames`.
inline constexpr std::array<double, 7> sweepBars { 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0 };

// The pool of the Random timing mode, by the index of `randomNoteValueNames`.
inline constexpr std::array<double, 4> randomNoteValues { 1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0, 1.0 / 2.0 };

// Rest lengths by rest index (`restLengthNames`).
inline constexpr std::array<double, 6> restLengths { 2.0, 1.0, 1.0 / 2.0, 1.0 / 4.0, 1.0 / 8.0, 1.0 / 16.0 };

// Modes of `intervalMode` and `lengthMode`.
enum TimingMode
{
    timingSync = 0,
    timingFree = 1,
    timingRandom = 2
};

// Modes of `morphMode` and curves of `morphCurve`.
enum MorphMode
{
    morphOneShot = 0,
    morphLoop = 1,
    morphBounce = 2
};

enum MorphCurve
{
    curveLinear = 0,
    curveExponential = 1,
    curveSCurve = 2,
    curveLogarithmic = 3
};

// Times set in seconds never give an interval or length below this many beats.
inline constexpr double minimumFreeBeats = 0.001;

// A sweep of this many beats or fewer counts as no sweep at all.
inline constexpr double minimumSweepBeats = 1.0e-9;

// A mode, choice or whole-number parameter's raw value as an int (truncated toward zero).
int truncatedValue (float rawValue) noexcept;

// A switch parameter is on above 0.5.
inline bool isOn (float rawValue) noexcept { return rawValue > 0.5f; }

// 4 x syncNoteValues[index]; an index outside the table is clamped to it.
double syncBeats (int syncIndex) noexcept;

// A time in seconds as beats at `bpm`, at least minimumFreeBeats.
double freeBeats (double seconds, double bpm) noexcept;

// 4 x randomNoteValues[k]; k outside 0..3 is clamped.
double randomBeats (int k) noexcept;

// An interval or note length by its timing mode. Random mode takes exactly one draw from `random`
// and publishes the drawn index through `randomIndex`; the other modes draw nothing.
double timingBeats (int mode, int syncIndex, double freeSeconds, double bpm, juce::Random& random,
                    std::atomic<int>& randomIndex) noexcept;

// One auto-sweep pass in beats: Sync (mode 0) counts bars, any other mode converts seconds.
double sweepDurationBeats (int durationMode, int barsIndex, double freeSeconds, double bpm) noexcept;

// The sweep phase 0..1 at `beat`, shaped by the morph mode (One-Shot stops at 1, Loop wraps,
// Bounce runs back). Beats before the sweep start count as phase 0.
double sweepPhase (double beat, double sweepStartBeat, double durationBeats, int morphMode) noexcept;

// The four morph curves: x, x², 3x² − 2x³ and 1 − (1 − x)².
double applyMorphCurve (double t, int curve) noexcept;

// The sweep phase at which `curve` gives y (y clamped to 0..1).
double inverseMorphCurve (double y, int curve) noexcept;

// The swept morph position 0..1 at `beat`; 1 when the sweep has no length.
double sweptMorphPosition (double beat, double sweepStartBeat, double durationBeats, int morphMode,
                           int curve) noexcept;

// The sample of a block at which `beat` falls, truncated toward zero and kept inside the block:
// beats in the past land on sample 0.
int sampleIndexForBeat (double beat, double blockStartBeat, double beatsPerSample, int numSamples) noexcept;
