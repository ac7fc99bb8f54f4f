#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A value label shows its parameter's text under a knob and accepts a typed value on double-click.
namespace editor
{
using TextToValue = std::function<double (const juce::String&)>;

// The parameter's current text, unless the user is editing the label.
void showParameterText (juce::Label& label, const juce::RangedAudioParameter& parameter);

// Sets the parameter from the label's typed text, as one host gesture: through toValue (in the
// parameter's own units, limited to its range) when given, else through the parameter's own parser.
void applyLabelText (juce::Label& label, juce::RangedAudioParameter& parameter, const TextToValue& toValue);
} // namespace editor
