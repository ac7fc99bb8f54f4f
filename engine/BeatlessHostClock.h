#pragma once

#include <juce_core/juce_core.h>

// Musical time for a host that plays but gives no beat position (JUCE's LV2 wrapper fills the
// position in quarter notes only from time:beat, which some hosts never send). The count carries on
// from where the last block ended, at each block's own tempo, so a tempo change bends it smoothly;
// when the host's time in samples moves other than by the last block, the count moves by the same
// time at the block's tempo, so a relocated transport is followed as if the host had given beats.
// Audio thread only; allocates nothing.
class BeatlessHostClock
{
public:
    // The beat at the start of this block. `continuing`: the previous block was a playing block
    // on the timeline, ending at `lastEndBeat`. A first block starts at the host's time in samples
    // at this tempo (beat 0 at sample 0), or at beat 0 when the host gives no time either.
    double startBeat (const juce::Optional<juce::int64>& timeInSamples, bool continuing, double lastEndBeat,
                      double beatsPerSample, int numSamples) noexcept;

    // Forgets where the host's time was expected (a block not counted here came between).
    void reset() noexcept { expectsSample = false; }

private:
    bool expectsSample = false;
    juce::int64 expectedSample = 0; // the host's time in samples at the start of the next block
};
