#include "engine/BeatlessHostClock.h"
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

namespace
{
TEST (BeatlessHostClock, CountsOnAndFollowsTheHostsTimeInSamples)
{
    BeatlessHostClock clock;
    const double h = 120.0 / 60.0 / 48000.0; // beats per sample at 120 bpm and 48 kHz

    // A first block starts at the host's time at this tempo, or at 0 without one.
    EXPECT_DOUBLE_EQ (clock.startBeat (juce::int64 (96000), false, -1.0, h, 512), 4.0);
    EXPECT_EQ (clock.startBeat ({}, false, 7.0, h, 512), 0.0);

    // Then it carries on from the last block's end, whatever the tempo did meanwhile.
    clock.reset();
    EXPECT_EQ (clock.startBeat (juce::int64 (0), false, -1.0, h, 512), 0.0);
    EXPECT_EQ (clock.startBeat (juce::int64 (512), true, 0.75, h, 512), 0.75);
    EXPECT_EQ (clock.startBeat ({}, true, 1.5, h, 512), 1.5);

    // The host relocated: two seconds back from where the next block was due are four beats back.
    clock.reset();
    clock.startBeat (juce::int64 (480000), false, -1.0, h, 512);
    EXPECT_DOUBLE_EQ (clock.startBeat (juce::int64 (480512 - 96000), true, 20.0, h, 512), 16.0);
}

// Factory preset 0 (sixteenths at the host's tempo) under a host that gives playing, tempo and time
// in samples, with and without a beat position: the same notes at the same samples, in every
// plug-in form, also across a relocation of the host's transport.
TEST (BeatlessHostClock, AHostWithoutBeatPositionGetsThePresetsRate)
{
    constexpr int blocks = 470; // five seconds of 512 samples at 48 kHz
    constexpr juce::int64 sixteenth = 6000; // samples at 120 bpm

    for (const auto type : { juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3 })
    {
        for (const bool relocate : { false, true })
        {
            std::vector<GeneratedEvent> streams[2];

            for (const bool givesBeat : { true, false })
            {
                GeneratorHarness h (type);
                h.processor.random.setSeed (1234);
                h.startHost (120.0, 0.0);
                h.playHead.info.setTimeInSamples (0);

                if (! givesBeat)
                    h.playHead.info.setPpqPosition (juce::nullopt);

                auto& stream = streams[givesBeat ? 0 : 1];

                for (int b = 0; b < blocks; ++b)
                {
                    if (relocate && b == blocks / 2)
                    {
                        // Back to 1.5 s, that is beat 3.
                        h.playHead.info.setTimeInSamples (72000);

                        if (givesBeat)
                            h.playHead.info.setPpqPosition (3.0);
                    }

                    const auto events = h.runBlock();
                    stream.insert (stream.end(), events.begin(), events.end());
                }
            }

            const auto& beatless = streams[1];
            const auto label = juce::String (type == juce::AudioProcessor::wrapperType_LV2 ? "LV2" : "VST3")
                               + (relocate ? ", relocated" : "");
            EXPECT_GE (countNoteOns (beatless), 15) << label;

            ASSERT_EQ (beatless.size(), streams[0].size()) << label;

            for (size_t i = 0; i < beatless.size(); ++i)
            {
                EXPECT_EQ (beatless[i].time, streams[0][i].time) << label << ", event " << i;
                EXPECT_EQ (beatless[i].status, streams[0][i].status) << label << ", event " << i;
                EXPECT_EQ (beatless[i].data1, streams[0][i].data1) << label << ", event " << i;
            }

            // On the sixteenth grid, give or take the sample that rounding of the beat may cost.
            for (const auto& e : beatless)
            {
                if (! relocate && e.isNoteOn())
                {
                    EXPECT_LE ((e.time + 1) % sixteenth, 1) << label << ": note-on off the grid at " << e.time;
                }
            }
        }
    }
}
} // namespace
