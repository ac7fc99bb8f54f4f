#include "window/LazyTooltipWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

TEST (LazyTooltipWindow, KeptWhileATipShowsOrTheMouseIsInUseOverTheOwner)
{
    struct Case
    {
        bool tipShowing, mouseOver;
        double sinceMouseEvent;
        bool kept;
    };
    const double idle = window::tooltipWindowIdleMs;
    const Case cases[] = {
        { false, true, 0.0, true },          { false, true, idle - 1.0, true }, { false, true, idle, false },
        { false, false, 0.0, false },        { true, false, 0.0, true },         { true, true, 10.0 * idle, true },
        { true, false, 10.0 * idle, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (window::keepsTooltipWindow (c.tipShowing, c.mouseOver, c.sinceMouseEvent), c.kept)
            << c.tipShowing << " " << c.mouseOver << " " << c.sinceMouseEvent;
}

namespace
{
struct ControlWithTip : juce::Component, juce::TooltipClient
{
    juce::String getTooltip() override { return "a tip"; }
};

bool pumpUntil (const std::function<bool()>& condition)
{
    for (int waited = 0; ! condition() && waited < 3000; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

// Moves the real pointer, as a user would: from a connection of its own, so that the events reach
// the application's connection as they come (JUCE's own warp waits in its output buffer, and a
// round trip to send it leaves the events in Xlib's queue, unseen by the message loop).
void movePointer (juce::Point<int> to)
{
    static Display* const display = XOpenDisplay (nullptr);
    XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, to.x, to.y);
    XSync (display, False);
}
} // namespace

// The real pointer (the test's own X display) over a real window.
TEST (LazyTooltipWindow, MadeByTheMouseLetGoWhenItLeavesOrRests)
{
    auto& desktop = juce::Desktop::getInstance();
    if (desktop.getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    juce::Component owner;
    ControlWithTip control;
    owner.setBounds (100, 100, 300, 200);
    control.setBounds (20, 20, 100, 40);
    owner.addAndMakeVisible (control);

    double now = 0.0;
    window::LazyTooltipWindow tooltips (owner, 400, [&] { return now; });
    const juce::Point<int> away { 700, 700 };
    movePointer (away);
    owner.setVisible (true);
    owner.addToDesktop (0);
    owner.toFront (true); // tips show in the foreground application only; without a window manager nothing activates it
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (tooltips.getWindow(), nullptr);

    // Over the control: the window is made at once, and shows the tip after the delay.
    const auto hoverStart = juce::Time::getMillisecondCounterHiRes();
    movePointer (control.getScreenBounds().getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return tooltips.getWindow() != nullptr; }));
    EXPECT_EQ (tooltips.getWindow()->getParentComponent(), &owner);
    ASSERT_TRUE (pumpUntil ([&] { return tooltips.getWindow()->isVisible(); }));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - hoverStart, 400.0);

    // A tip that shows is never taken away, however long the mouse rests.
    now += 10.0 * window::tooltipWindowIdleMs;
    tooltips.releaseIfUnused();
    ASSERT_NE (tooltips.getWindow(), nullptr);
    EXPECT_TRUE (tooltips.getWindow()->isVisible());

    // The mouse leaves: the tip goes, then the window.
    movePointer (away);
    ASSERT_TRUE (pumpUntil ([&] { return ! tooltips.getWindow()->isVisible(); }));
    tooltips.releaseIfUnused();
    EXPECT_EQ (tooltips.getWindow(), nullptr);

    // Back over the owner, away from the control: kept while the mouse is in use, let go when it rests.
    movePointer (owner.getScreenBounds().getCentre().translated (0, 50));
    ASSERT_TRUE (pumpUntil ([&] { return tooltips.getWindow() != nullptr; }));
    const double madeAt = now;
    now = madeAt + window::tooltipWindowIdleMs - 1.0;
    tooltips.releaseIfUnused();
    EXPECT_NE (tooltips.getWindow(), nullptr);
    now = madeAt + window::tooltipWindowIdleMs;
    tooltips.releaseIfUnused();
    EXPECT_EQ (tooltips.getWindow(), nullptr);

    // Moving from one child to another is no leaving.
    movePointer (control.getScreenBounds().getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return tooltips.getWindow() != nullptr; }));
    movePointer (owner.getScreenBounds().getCentre().translated (0, 50));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    tooltips.releaseIfUnused();
    EXPECT_NE (tooltips.getWindow(), nullptr);
}
