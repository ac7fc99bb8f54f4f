/*
 * The shared easing step and its timer; a value moving from 0 to 1 goes 0.4, 0.64, 0.784 and snaps
 * on the tenth frame, about 160 ms.
 */
#include "ui/FrameAnimator.h"

#include <cmath>

namespace ui
{
bool easeTowards (float& value, float target) noexcept
{
    value += (target - value) * easeFraction;

    if (std::abs (target - value) < easeSnapDistance)
    {
        value = target;
        return false;
    }

    return true;
}

bool easeSegmentLights (std::span<float> lights, int selectedIndex) noexcept
{
    bool moving = false;

    for (size_t i = 0; i < lights.size(); ++i)
        moving = easeTowards (lights[i], (int) i == selectedIndex ? 1.0f : 0.0f) || moving;

    return moving;
}

void FrameAnimator::start()
{
    if (! isTimerRunning())
        startTimer (frameIntervalMs);
}

void FrameAnimator::timerCallback()
{
    if (onFrame == nullptr || ! onFrame())
        stopTimer();
}
} // namespace ui
