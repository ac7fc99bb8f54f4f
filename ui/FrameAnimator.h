#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <span>

namespace ui
{
// The shared motion rule: a shown value moves this fraction of the remaining distance per frame and
// snaps once it is closer than the snap distance; a smaller change than the threshold is not animated.
inline constexpr int frameIntervalMs = 16;
inline constexpr float easeFraction = 0.4f;
inline constexpr float easeSnapDistance = 0.01f;
inline constexpr float easeStartThreshold = 0.001f;

// One eased frame of value towards target. Returns true while the value still has to move.
bool easeTowards (float& value, float target) noexcept;

// One frame of a row of segment lights: the selected one eases to 1, all others to 0.
// Returns true while any light still moves.
bool easeSegmentLights (std::span<float> lights, int selectedIndex) noexcept;

// The 16 ms frame timer of animated widgets. It runs only while something moves: it stops itself as
// soon as onFrame reports that nothing moves any more (or when no onFrame is set).
class FrameAnimator : public juce::Timer
{
public:
    ~FrameAnimator() override = default;

    // Called once per frame; returns true while something still moves.
    std::function<bool()> onFrame;

    // Starts the frame timer unless it is already running; owners call it after changing a target.
    void start();

    void timerCallback() override;
};
} // namespace ui
