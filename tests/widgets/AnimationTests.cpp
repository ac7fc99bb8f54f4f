/*
 * Tests for the UI animation helpers. easeTowards and easeSegmentLights move values one frame at a
 * time and return whether they are still moving. FrameAnimator is a timer that calls onFrame each
 * tick and stops itself once onFrame returns false. AnimatedButton fades a light value towards its
 * toggle state. It mirrors that value into a component property and calls onLitChange on each
 * change.
 */
#include "WidgetTestSupport.h"

#include "ui/AnimatedButton.h"
#include "ui/ComponentProperties.h"
#include "ui/FrameAnimator.h"

#include <gtest/gtest.h>

using namespace widgettest;

TEST (Easing, AFullChangeArrivesExactlyOnTheTenthFrame)
{
    for (const auto& [from, to] : { std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 0.0f } })
    {
        float value = from;
        int frames = 1;

        // frames counts every call, including the final one that returns false. The test therefore
        // requires the tenth call to land exactly on the target.
        while (ui::easeTowards (value, to))
            ++frames;

        EXPECT_EQ (frames, 10);
        EXPECT_EQ (value, to);
    }
}

TEST (Easing, SegmentLightsMoveTogetherTowardsTheSelection)
{
    std::array<float, 3> lights { 1.0f, 0.0f, 0.0f };
    int frames = 1;

    while (ui::easeSegmentLights (lights, 2))
        ++frames;

    EXPECT_EQ (frames, 10);
    EXPECT_EQ (lights, (std::array<float, 3> { 0.0f, 0.0f, 1.0f }));
}

TEST (FrameAnimator, RunsWhileTheFrameMovesThenStopsItself)
{
    ui::FrameAnimator animator;
    int frames = 0;
    // onFrame returns true for the first three calls and false on the fourth, so exactly four
    // frames should run.
    animator.onFrame = [&frames] { return ++frames < 4; };

    animator.start();
    animator.start(); // already running: no restart
    EXPECT_TRUE (pumpUntil ([&] { return ! animator.isTimerRunning(); }));
    // Pumping messages after the stop checks that no stray tick follows. An interval of 0 confirms
    // the timer is off.
    pumpMessages (50); // no frame after it stopped

    EXPECT_EQ (frames, 4);
    EXPECT_FALSE (animator.isTimerRunning());
    EXPECT_EQ (animator.getTimerInterval(), 0);
}

TEST (FrameAnimator, WithoutAFrameFunctionStopsAtTheFirstTick)
{
    ui::FrameAnimator animator;
    animator.start();
    EXPECT_TRUE (animator.isTimerRunning());

    // Even with no onFrame set, start runs the timer, and the first tick ends it.
    EXPECT_TRUE (pumpUntil ([&] { return ! animator.isTimerRunning(); }));
}

namespace
{
double litProperty (const juce::Component& c)
{
    // A default of -1 tells an absent property apart from a light of 0.
    return (double) c.getProperties().getWithDefault (ui::kLitAmountProperty, -1.0);
}
} // namespace

TEST (AnimatedButton, HasNoLightPropertyUntilItsFirstStateChange)
{
    ui::AnimatedButton button ("FREEZE");
    EXPECT_EQ (button.getButtonText(), "FREEZE");
    EXPECT_EQ (button.getName(), "FREEZE");
    EXPECT_FALSE (button.getProperties().contains (ui::kLitAmountProperty));
    EXPECT_EQ (button.getLight(), 0.0f);
    EXPECT_FALSE (button.isTimerRunning());
}

TEST (AnimatedButton, TheFirstChangeShowsTheStateAtOnce)
{
    ui::AnimatedButton button ("AUTO-SWEEP");
    int calls = 0;
    button.onLitChange = [&calls] { ++calls; };

    // The first state change sets the light at once, with no timer, and calls onLitChange once.
    button.setToggleState (true, juce::dontSendNotification);

    EXPECT_EQ (button.getLight(), 1.0f);
    EXPECT_EQ (litProperty (button), 1.0);
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (button.isTimerRunning());

    // Hovering a button whose light matches its state starts nothing.
    button.setState (juce::Button::buttonOver);
    EXPECT_FALSE (button.isTimerRunning());
}

TEST (AnimatedButton, AFullFadeTakesTenFramesAndTheTimerStops)
{
    ui::AnimatedButton button ("FREEZE");
    // Hovering is the first change, so the light starts at 0 without fading. The toggle that
    // follows then fades.
    button.setState (juce::Button::buttonOver); // first change: initialised unlit, no fade

    std::vector<float> seen;
    button.onLitChange = [&] { seen.push_back (button.getLight()); };

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (button.isTimerRunning());
    EXPECT_TRUE (pumpUntil ([&] { return ! button.isTimerRunning(); }));
    pumpMessages (50);

    // Ten frames are seen, rising monotonically and ending exactly at 1.
    ASSERT_EQ (seen.size(), 10u);
    EXPECT_EQ (seen.back(), 1.0f);
    EXPECT_TRUE (std::is_sorted (seen.begin(), seen.end()));
    EXPECT_EQ (litProperty (button), 1.0);
    EXPECT_FALSE (button.isTimerRunning());
}

TEST (AnimatedButton, AToggleReversedMidFadeTurnsBackFromWhereTheLightStands)
{
    ui::AnimatedButton button ("FREEZE");
    button.setState (juce::Button::buttonOver);
    button.setToggleState (true, juce::dontSendNotification);

    // Calling timerCallback directly steps the fade without a message loop.
    for (int i = 0; i < 3; ++i)
        button.timerCallback();

    const auto midway = button.getLight();
    ASSERT_GT (midway, 0.7f);
    ASSERT_LT (midway, 1.0f);

    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (button.getLight(), midway); // no jump
    button.timerCallback();
    // One frame towards off leaves 60% of the light, so each frame closes 40% of the remaining
    // gap.
    EXPECT_NEAR (button.getLight(), midway * 0.6f, 1.0e-6f);

    int frames = 1;
    while (button.isTimerRunning())
    {
        button.timerCallback();
        ++frames;
    }
    EXPECT_EQ (button.getLight(), 0.0f);
    // The fade starts below full, so reaching 0 takes fewer than the ten frames of a full fade.
    EXPECT_LT (frames, 10);
}
