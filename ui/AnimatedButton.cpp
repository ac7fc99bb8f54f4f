#include "ui/AnimatedButton.h"

#include "ui/ComponentProperties.h"

#include <cmath>

namespace ui
{
AnimatedButton::AnimatedButton (const juce::String& buttonText)
    : juce::TextButton (buttonText)
{
}

AnimatedButton::~AnimatedButton() = default;

void AnimatedButton::buttonStateChanged()
{
    const auto target = getToggleState() ? 1.0f : 0.0f;

    // The first change shows the state at once: a button built already on must not fade in.
    if (! litInitialised)
    {
        litInitialised = true;
        litAmount = target;
        publishLight();
        return;
    }

    if (std::abs (target - litAmount) > easeStartThreshold && ! isTimerRunning())
        startTimer (frameIntervalMs);
}

void AnimatedButton::timerCallback()
{
    // The target is read on every frame, so a toggle reversed mid-fade turns the light back smoothly.
    if (! easeTowards (litAmount, getToggleState() ? 1.0f : 0.0f))
        stopTimer();

    repaint();
    publishLight();
}

void AnimatedButton::publishLight()
{
    getProperties().set (kLitAmountProperty, (double) litAmount);

    if (onLitChange != nullptr)
        onLitChange();
}
} // namespace ui
