#pragma once

#include "ui/FrameAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A text button whose light fades between off and on when its toggle state changes. The light is
// published in the component property "litAmt", where the look and feel and the editor's glows read it.
class AnimatedButton : public juce::TextButton,
                       public juce::Timer
{
public:
    explicit AnimatedButton (const juce::String& buttonText);
    ~AnimatedButton() override;

    // Called after every change of the light; the owner repaints whatever shows it.
    std::function<void()> onLitChange;

    // The light as shown, 0..1.
    float getLight() const noexcept { return litAmount; }

    void buttonStateChanged() override;
    void timerCallback() override;

private:
    void publishLight();

    float litAmount = 0.0f;
    bool litInitialised = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedButton)
};
} // namespace ui
