#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class QuorAudioProcessor;

namespace ui
{
// Binds a switch parameter to a flag of a widget: the flag follows the parameter (on above 0.5)
// and the widget repaints on every change. The current value is delivered at once.
std::unique_ptr<juce::ParameterAttachment> attachSwitch (QuorAudioProcessor& processor, const juce::String& parameterId,
                                                         bool& flag, juce::Component& owner);
} // namespace ui
