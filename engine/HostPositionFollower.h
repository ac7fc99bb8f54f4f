#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// LV2 hosts send the transport position when it changes (start, stop, relocation, tempo), and
// JUCE's LV2 wrapper passes it on only in the block that carried it. This follower keeps the last
// position and moves it on by each block at its tempo until the host sends a new one, as an LV2
// plug-in is expected to. Audio thread only; allocates nothing.
class HostPositionFollower
{
public:
    using PositionInfo = juce::AudioPlayHead::PositionInfo;

    // The position of this block: the given one, or else the one carried forward from the last.
    juce::Optional<PositionInfo> follow (const juce::Optional<PositionInfo>& given, int numSamples, double sampleRate);

    // Forgets the carried position (a new device or rate).
    void reset() noexcept { carried = juce::nullopt; }

private:
    juce::Optional<PositionInfo> carried; // where the next block starts when the host says nothing
};
