#pragma once

#include <juce_core/juce_core.h>

namespace update
{
// The tag of the highest release in a JSON array of releases (each release's "tag_name"), or
// empty. Only tags that start with the prefix followed by a decimal digit count; of equal versions
// the first listed wins. Text that is no array, or nests deeper than maxReleaseListNesting, gives
// empty.
juce::String findLatestRelease (const juce::String& jsonText, const juce::String& tagPrefix);
} // namespace update
