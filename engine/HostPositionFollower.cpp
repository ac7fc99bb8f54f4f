/*
 * Passes on the host's position when one is given and otherwise the carried one. It then stores a
 * copy moved on by this block, ready for the next call.
 */
#include "engine/HostPositionFollower.h"

#include <cmath>

juce::Optional<HostPositionFollower::PositionInfo> HostPositionFollower::follow (const juce::Optional<PositionInfo>& given,
                                                                                  int numSamples, double sampleRate)
{
    const auto current = given.hasValue() ? given : carried;

    if (! current.hasValue())
        return current;

    auto next = *current;

    // When stopped, or with no samples or no valid rate, the position is carried forward
    // unchanged.
    if (next.getIsPlaying() && numSamples > 0 && sampleRate > 0.0)
    {
        if (const auto samples = next.getTimeInSamples())
            next.setTimeInSamples (*samples + numSamples);

        if (const auto seconds = next.getTimeInSeconds())
            next.setTimeInSeconds (*seconds + numSamples / sampleRate);

        const auto bpm = next.getBpm();
        const auto beat = next.getPpqPosition();

        // Beats advance by samples times bpm / 60 / rate. For example, 512 samples at 120 bpm and
        // 48000 Hz add 512 * 2 / 48000, about 0.0213 beats.
        if (bpm.hasValue() && beat.hasValue() && std::isfinite (*bpm) && std::isfinite (*beat))
            next.setPpqPosition (*beat + numSamples * *bpm / 60.0 / sampleRate);
    }

    carried = next;
    return current;
}
