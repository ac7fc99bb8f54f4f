/*
 * Drives onTick from either the owner's vertical blank or a timer. Elapsed clock time accumulates
 * in owed, and a tick fires once owed reaches the interval. While following the vertical blank,
 * the timer runs at vblankWatchdogMs as a watchdog. followTimer hands the ticks back to a timer at
 * the interval when a watchdog period passes without a frame or the window's peer disappears.
 * pause detaches both sources, and resume reattaches them and ticks at once.
 */
#include "window/VBlankTicker.h"

#include <cmath>
#include <utility>

namespace window
{
VBlankTicker::VBlankTicker (juce::Component& ownerToFollow, int interval, std::function<void()> tick, Clock clockToUse)
    : owner (ownerToFollow),
      intervalMs (interval),
      onTick (std::move (tick)),
      clock (clockOrSystem (std::move (clockToUse))),
      lastTime (clock()),
      vblankAttachment (&owner, [this] { vblank(); })
{
    jassert (intervalMs > 0 && onTick != nullptr);
    owner.addComponentListener (this);
    startTimer (intervalMs);
}

VBlankTicker::~VBlankTicker()
{
    owner.removeComponentListener (this);
    stopTimer();
}

void VBlankTicker::catchUp()
{
    const auto now = clock();
    // Clamped at zero so that a clock stepping backwards never reduces the time owed.
    owed += std::max (0.0, now - lastTime);
    lastTime = now;
}

void VBlankTicker::pause()
{
    // Only the first of repeated pauses records its start, so resume measures from that moment.
    if (! paused)
        pausedAt = clock();

    paused = true;
    followingVBlank = false;
    stopTimer();
    // Assigning an empty attachment stops the vertical blank callbacks.
    vblankAttachment = {};
}

int VBlankTicker::resume()
{
    if (! std::exchange (paused, false))
        return 0;

    vblankAttachment = juce::VBlankAttachment (&owner, [this] { vblank(); });
    catchUp();
    owed = 0.0;
    startTimer (intervalMs);
    onTick();
    // With an interval of 16 ms and a pause of 50 ms this returns 3.
    return (int) std::max (0.0, std::floor ((lastTime - pausedAt) / intervalMs));
}

void VBlankTicker::vblank()
{
    if (paused)
        return;

    vblankSinceWatchdog = true;

    if (! followingVBlank)
    {
        followingVBlank = true;
        startTimer (vblankWatchdogMs);
    }

    catchUp();

    if (owed >= intervalMs)
    {
        // A late frame shortens the next wait; after a stall the ticks start afresh, without a burst.
        owed = owed < 2 * intervalMs ? owed - intervalMs : 0.0;
        onTick();
    }
}

void VBlankTicker::timerFired()
{
    if (paused)
        return;

    if (followingVBlank)
    {
        // The flag is cleared every watchdog period; a period with no frame hands the ticks over
        // to the timer.
        if (! std::exchange (vblankSinceWatchdog, false))
            followTimer();
        return;
    }

    catchUp();
    owed = 0.0;

    // Restores the regular interval after followTimer's shortened first wait.
    if (getTimerInterval() != intervalMs)
        startTimer (intervalMs);

    onTick();
}

void VBlankTicker::componentParentHierarchyChanged (juce::Component&)
{
    // Without a peer there is no window to deliver vertical blanks.
    if (followingVBlank && owner.getPeer() == nullptr)
        followTimer();
}

// The timer's first tick comes one interval after the last tick, or now when that is past.
void VBlankTicker::followTimer()
{
    followingVBlank = false;
    catchUp();

    if (owed < intervalMs)
    {
        // With an interval of 16 and owed 10, the first tick comes in 6 ms; the wait is never
        // below 1 ms.
        startTimer (std::max (1, juce::roundToInt (intervalMs - owed)));
        return;
    }

    owed = 0.0;
    startTimer (intervalMs);
    onTick();
}
} // namespace window
