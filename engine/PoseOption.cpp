/*
 * Applies a start-up pose named on the command line: a non-empty tag starts the transport, selects
 * the "synth" output and, when it names a known pose, loads that pose's factory preset and
 * overrides one parameter.
 */
#include "engine/PoseOption.h"

#include "engine/FactoryPresets.h"
#include "engine/QuorAudioProcessor.h"

#include <juce_events/juce_events.h>

juce::String findPoseArgumentIn (const juce::StringArray& arguments)
{
    // Stopping one short of the end means a trailing "--pose" with no value yields an empty tag.
    for (int i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--pose")
            return arguments[i + 1];

    return {};
}

juce::String findPoseArgument()
{
    // Inside a plug-in host no JUCE application exists, so there is no command line to read.
    if (juce::JUCEApplicationBase::getInstance() == nullptr)
        return {};

    return findPoseArgumentIn (juce::JUCEApplicationBase::getCommandLineParameterArray());
}

namespace
{
struct Pose
{
    const char* tag;
    int preset;
    const char* parameter;
    float value;
};

// Each pose: a factory preset, then one parameter that overrides the preset's value.
constexpr Pose poses[] = {
    { "zindler-01", 6, "morphPos", 62.0f },
    { "zindler-02", 2, "autoSweep", 1.0f },
    { "zindler-03", 9, "morphPos", 40.0f },
};

void setParameterValue (juce::AudioProcessorValueTreeState& state, const char* identifier, float value)
{
    // An identifier absent from the tree is skipped silently.
    if (auto* parameter = state.getParameter (identifier))
    {
        const auto& range = parameter->getNormalisableRange();
        // The plain value is snapped to the range first, then normalised, because
        // setValueNotifyingHost takes 0..1.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }
}
} // namespace

void QuorAudioProcessor::applyPose (const juce::String& tag)
{
    if (tag.isEmpty())
        return;

    // Happens for any non-empty tag, even one matching no pose.
    transportPlaying = true;
    setOutput ("synth");

    for (const auto& pose : poses)
    {
        if (tag == pose.tag)
        {
            applyFactoryPreset (valueTreeState, getFactoryPresets()[static_cast<size_t> (pose.preset)]);
            currentPreset = pose.preset;
            setParameterValue (valueTreeState, pose.parameter, pose.value);
        }
    }

    presetLoaded = true;
}
