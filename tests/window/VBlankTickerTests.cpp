#include "window/VBlankTicker.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{
constexpr int interval = 66;

// A ticker on a fake clock, driven by direct calls; it records when it ticked.
struct Ticking
{
    juce::Component parent, owner;
    double now = 1000.0;
    std::vector<double> ticks;
    window::VBlankTicker ticker { owner, interval, [this] { ticks.push_back (now); }, [this] { return now; } };

    // Vertical blanks every period for the given time.
    void vblanks (double period, double duration)
    {
        for (const double end = now + duration; now + period <= end + 1.0e-9;)
        {
            now += period;
            ticker.vblank();
        }
    }

    void timerAfter (double ms)
    {
        now += ms;
        ticker.timerFired();
    }

    // No two ticks closer than one interval less the slack a source's granularity allows.
    void expectGapsAtLeast (double minimum) const
    {
        for (size_t i = 1; i < ticks.size(); ++i)
            EXPECT_GE (ticks[i] - ticks[i - 1], minimum) << "tick " << i;
    }
};
} // namespace

TEST (VBlankTicker, FollowsAnyDisplayRateAtTheIntervalOnAverage)
{
    for (const double rate : { 62.5, 60.0, 144.0, 40.0, 24.0, 15.0 })
    {
        SCOPED_TRACE (rate);
        Ticking t;
        const double period = 1000.0 / rate;
        t.vblanks (period, 100 * interval);

        EXPECT_TRUE (t.ticker.isFollowingVBlank());
        EXPECT_EQ (t.ticker.timerIntervalMs(), window::VBlankTicker::vblankWatchdogMs);
        // The remainder is carried: 100 intervals give 100 ticks, less the one a frame's step
        // may hold back at the end.
        EXPECT_GE (t.ticks.size(), 99u);
        EXPECT_LE (t.ticks.size(), 100u);
        for (size_t i = 1; i < t.ticks.size(); ++i)
        {
            EXPECT_GT (t.ticks[i] - t.ticks[i - 1], interval - period);
            EXPECT_LT (t.ticks[i] - t.ticks[i - 1], interval + period);
        }
        EXPECT_NEAR ((t.ticks.back() - t.ticks.front()) / (double) (t.ticks.size() - 1), interval, period / 20.0);
    }
}

TEST (VBlankTicker, WithoutVBlankTheTimerTicksAtTheInterval)
{
    Ticking t;
    EXPECT_FALSE (t.ticker.isFollowingVBlank());
    EXPECT_EQ (t.ticker.timerIntervalMs(), interval);

    for (int i = 0; i < 5; ++i)
        t.timerAfter (interval);

    EXPECT_EQ (t.ticks.size(), 5u);
}

// The timer hands over to the vertical blank, takes over when the frames stop and hands back,
// and at no handover is there a tick too soon after the one before.
TEST (VBlankTicker, TimerAndVBlankHandOverWithoutDoubleTicks)
{
    Ticking t;
    const double frame = 1000.0 / 60.0;
    t.timerAfter (interval);
    ASSERT_EQ (t.ticks.size(), 1u);

    t.vblanks (frame, 10 * interval); // the window appears
    EXPECT_TRUE (t.ticker.isFollowingVBlank());
    EXPECT_EQ (t.ticker.timerIntervalMs(), window::VBlankTicker::vblankWatchdogMs);
    EXPECT_GE (t.ticks.size(), 10u);

    // The frames stop: one watchdog period with frames before it passes quietly, the next takes over.
    const auto beforeStop = t.ticks.size();
    t.timerAfter (window::VBlankTicker::vblankWatchdogMs);
    EXPECT_TRUE (t.ticker.isFollowingVBlank());
    EXPECT_EQ (t.ticks.size(), beforeStop);
    t.timerAfter (window::VBlankTicker::vblankWatchdogMs);
    EXPECT_FALSE (t.ticker.isFollowingVBlank());
    EXPECT_EQ (t.ticks.size(), beforeStop + 1); // overdue: ticks at once
    EXPECT_EQ (t.ticker.timerIntervalMs(), interval);

    t.timerAfter (interval);
    t.timerAfter (interval);
    EXPECT_EQ (t.ticks.size(), beforeStop + 3);

    // Frames come back shortly after a timer tick: the next tick waits for the interval.
    t.now += 5.0;
    t.ticker.vblank();
    EXPECT_TRUE (t.ticker.isFollowingVBlank());
    EXPECT_EQ (t.ticks.size(), beforeStop + 3);
    t.vblanks (frame, 10 * interval);

    t.expectGapsAtLeast (interval);
    EXPECT_GE (t.ticks.size(), beforeStop + 12);
}

// The vertical blank goes (the owner taken out of its window): the timer takes over at once and its
// first tick keeps the cadence (up to the frame the last tick came late).
TEST (VBlankTicker, LosingTheVBlankHandsOverToTheTimerAtOnce)
{
    const double frame = 1000.0 / 60.0;
    Ticking t;
    t.parent.addChildComponent (t.owner);
    t.vblanks (frame, 2 * interval);
    ASSERT_TRUE (t.ticker.isFollowingVBlank());
    const auto ticksBefore = t.ticks.size();
    const double lastTick = t.ticks.back();

    t.now += 5.0;
    t.parent.removeChildComponent (&t.owner);
    EXPECT_FALSE (t.ticker.isFollowingVBlank());
    const int firstWait = t.ticker.timerIntervalMs();
    EXPECT_LE (t.now + firstWait, lastTick + interval + 0.5);
    EXPECT_GT (t.now + firstWait, lastTick + interval - frame);

    t.timerAfter (firstWait);
    EXPECT_EQ (t.ticks.size(), ticksBefore + 1);
    EXPECT_EQ (t.ticker.timerIntervalMs(), interval);
}

// A stall of many intervals (a blocked message thread) gives one tick, not a burst.
TEST (VBlankTicker, AStallGivesOneTick)
{
    Ticking t;
    const double frame = 1000.0 / 60.0;
    t.vblanks (frame, 2 * interval);
    const auto before = t.ticks.size();

    t.now += 20 * interval;
    t.ticker.vblank();
    t.vblanks (frame, 3 * frame);
    EXPECT_EQ (t.ticks.size(), before + 1);
}

// Paused (its window off screen), nothing ticks it, nor keeps it awake; resumed, it ticks at once
// and then keeps the interval from there.
TEST (VBlankTicker, PausedItNeverTicksResumedItTicksAtOnce)
{
    Ticking t;
    const double frame = 1000.0 / 60.0;
    t.vblanks (frame, 2 * interval);
    const auto before = t.ticks.size();

    t.ticker.pause();
    const double pausedAt = t.now;
    EXPECT_TRUE (t.ticker.isPaused());
    EXPECT_FALSE (t.ticker.isFollowingVBlank());
    EXPECT_EQ (t.ticker.timerIntervalMs(), 0);
    t.vblanks (frame, 10 * interval);
    t.timerAfter (interval);
    EXPECT_EQ (t.ticks.size(), before);

    t.now += 1000.0;
    EXPECT_EQ (t.ticker.resume(), (int) ((t.now - pausedAt) / interval)); // the ticks left out
    EXPECT_FALSE (t.ticker.isPaused());
    ASSERT_EQ (t.ticks.size(), before + 1);
    EXPECT_EQ (t.ticks.back(), t.now);
    EXPECT_EQ (t.ticker.timerIntervalMs(), interval);

    t.vblanks (frame, interval - 2 * frame); // no second tick within the interval
    EXPECT_EQ (t.ticks.size(), before + 1);
    t.vblanks (frame, 10 * interval);
    t.expectGapsAtLeast (interval - frame);
    EXPECT_GE (t.ticks.size(), before + 10);

    const auto running = t.ticks.size();
    EXPECT_EQ (t.ticker.resume(), 0); // not paused: no extra tick
    EXPECT_EQ (t.ticks.size(), running);
}

// On screen, JUCE's vertical blank drives the ticks; off screen the timer does.
TEST (VBlankTicker, RidesOnARealWindowsVBlank)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    juce::Component owner;
    int ticks = 0;
    window::VBlankTicker ticker (owner, interval, [&] { ++ticks; });
    const auto pumpUntil = [] (auto condition)
    {
        for (int waited = 0; ! condition() && waited < 3000; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    };

    owner.setBounds (0, 0, 100, 100);
    owner.setVisible (true);
    owner.addToDesktop (0);
    EXPECT_TRUE (pumpUntil ([&] { return ticker.isFollowingVBlank(); }));
    ticks = 0;
    EXPECT_TRUE (pumpUntil ([&] { return ticks >= 3; }));

    owner.removeFromDesktop(); // the peer goes without telling its components
    EXPECT_TRUE (pumpUntil ([&] { return ! ticker.isFollowingVBlank(); }));
    ticks = 0;
    EXPECT_TRUE (pumpUntil ([&] { return ticks >= 3; }));
}
