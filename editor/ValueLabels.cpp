/*
 * Keeps a value label and its parameter in step, one function for each direction.
 */
#include "editor/ValueLabels.h"

namespace editor
{
void showParameterText (juce::Label& label, const juce::RangedAudioParameter& parameter)
{
    // Leaving the label alone while it is being edited keeps the tick from overwriting what the
    // user is typing.
    if (! label.isBeingEdited())
        label.setText (parameter.getCurrentValueAsText(), juce::dontSendNotification);
}

void applyLabelText (juce::Label& label, juce::RangedAudioParameter& parameter, const TextToValue& toValue)
{
    const auto text = label.getText();
    float normalised;

    if (toValue != nullptr)
    {
        const auto& range = parameter.getNormalisableRange();
        // Snapping puts a typed value onto the parameter's legal steps.
        const auto value = range.snapToLegalValue (static_cast<float> (toValue (text)));
        normalised = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (value));
    }
    else
    {
        normalised = parameter.getValueForText (text);
    }

    // Wrapping the change in a gesture lets the host record it as a single edit.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
} // namespace editor
