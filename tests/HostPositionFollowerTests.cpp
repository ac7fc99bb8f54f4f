#include "engine/HostPositionFollower.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

namespace
{
using PositionInfo = juce::AudioPlayHead::PositionInfo;

PositionInfo position (bool playing, double beat, juce::int64 samples = 0)
{
    PositionInfo info;
    info.setIsPlaying (playing);
    info.setBpm (120.0);
    info.setPpqPosition (beat);
    info.setTimeInSamples (samples);
    return info;
}

TEST (HostPositionFollower, CarriesThePositionBetweenTheHostsUpdates)
{
    HostPositionFollower follower;
    EXPECT_FALSE (follower.follow ({}, 480, 48000.0).hasValue());

    // 480 samples at 48 kHz are 10 ms: 0.02 beats at 120 bpm.
    auto first = follower.follow (position (true, 4.0, 1000), 480, 48000.0);
    ASSERT_TRUE (first.hasValue());
    EXPECT_EQ (*first->getPpqPosition(), 4.0);

    auto carried = follower.follow ({}, 480, 48000.0);
    ASSERT_TRUE (carried.hasValue());
    EXPECT_TRUE (carried->getIsPlaying());
    EXPECT_DOUBLE_EQ (*carried->getPpqPosition(), 4.02);
    EXPECT_EQ (*carried->getTimeInSamples(), 1480);
    EXPECT_DOUBLE_EQ (*follower.follow ({}, 480, 48000.0)->getPpqPosition(), 4.04);

    // A new position from the host wins; a stopped one stays where it is.
    EXPECT_EQ (*follower.follow (position (false, 8.0), 480, 48000.0)->getPpqPosition(), 8.0);
    const auto stopped = follower.follow ({}, 480, 48000.0);
    EXPECT_FALSE (stopped->getIsPlaying());
    EXPECT_EQ (*stopped->getPpqPosition(), 8.0);

    follower.reset();
    EXPECT_FALSE (follower.follow ({}, 480, 48000.0).hasValue());
}

TEST (HostPositionFollower, AnLv2PluginKeepsPlayingBetweenPositionUpdates)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        bool keepsPlaying;
    };

    // Only JUCE's LV2 wrapper drops the position between the host's updates; other wrappers give
    // it every block, so there a block without one still means stopped.
    for (const auto c : { Case { juce::AudioProcessor::wrapperType_LV2, true },
                          Case { juce::AudioProcessor::wrapperType_VST3, false } })
    {
        GeneratorHarness h (c.type);
        h.startHost();
        h.runBlock();
        h.playHead.hasPosition = false;

        const auto events = h.runBlocks (400);
        EXPECT_EQ (countNoteOns (events) > 4, c.keepsPlaying) << countNoteOns (events);
        EXPECT_EQ (h.processor.isPlaying.load(), c.keepsPlaying);
    }
}
} // namespace
