#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// The standalone build's play/stop key. Its toggle state is the transport state: lit green with a stop
// square and "STOP" while playing, dark with a green tint, a play arrow and "PLAY" while stopped.
class TransportButton : public juce::Button
{
public:
    explicit TransportButton (const juce::String& buttonName) : juce::Button (buttonName) {}

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace ui
