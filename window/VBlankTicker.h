#pragma once

#include "window/MillisecondClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace window
{
// Calls a function at a steady average interval, in step with the owner's window: while the
// window's vertical blank is running the ticks ride on it, so a tick and the repaints it asks for
// cost no wake-up of their own and are painted straight after it; whenever there is no vertical
// blank (no window yet, the window gone, or none for a while, as some systems do for hidden
// windows) a plain timer at the interval ticks instead.
// The time between ticks is measured on a monotonic clock and the part beyond a whole interval is
// carried over, so the ticks keep the interval on average whatever the display's rate; there is
// never more than one tick per call.
// Paused (its window off screen), it neither ticks nor keeps a timer or the vertical blank.
class VBlankTicker : private juce::Timer,
                     private juce::ComponentListener
{
public:
    using Clock = MillisecondClock;

    // The timer's period while the vertical blank ticks: a watchdog, which hands the ticks back to
    // the timer when a whole period has passed without a frame.
    static constexpr int vblankWatchdogMs = 500;

    // The owner must outlive the ticker.
    VBlankTicker (juce::Component& owner, int intervalMs, std::function<void()> onTick, Clock clock = {});
    ~VBlankTicker() override;

    // No ticks, and nothing that wakes the ticker, until resume.
    void pause();
    // Ticks at once, then at the interval from there, as after construction. Returns how many
    // whole intervals the pause lasted: the ticks it left out.
    int resume();

    bool isPaused() const noexcept { return paused; }
    bool isFollowingVBlank() const noexcept { return followingVBlank; }
    int timerIntervalMs() const noexcept { return getTimerInterval(); }

    // The two sources of ticks, called by the window's vertical blank and by the timer.
    void vblank();
    void timerFired();

private:
    void timerCallback() override { timerFired(); }
    void componentParentHierarchyChanged (juce::Component&) override;

    void catchUp();
    void followTimer();

    juce::Component& owner;
    const int intervalMs;
    const std::function<void()> onTick;
    const Clock clock;

    double lastTime = 0.0; // when owed was last brought up to date
    double owed = 0.0;     // time since the last tick, less what is carried over
    bool followingVBlank = false;
    bool vblankSinceWatchdog = false;
    bool paused = false;
    double pausedAt = 0.0;

    juce::VBlankAttachment vblankAttachment;
};
} // namespace window
