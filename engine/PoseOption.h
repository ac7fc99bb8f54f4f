#pragma once

#include <juce_core/juce_core.h>

// The argument after the first "--pose" (exact, whole argument) among the given arguments; empty
// when there is none or "--pose" comes last.
juce::String findPoseArgumentIn (const juce::StringArray& arguments);

// findPoseArgumentIn on the application's command line; empty when no JUCE application runs (as
// inside a plug-in host).
juce::String findPoseArgument();
