#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace update
{
// The dot-separated parts of a version text, each read the way atoi reads a number (leading white
// space and a sign accepted, reading stops at the first other character, no digits give 0), but
// saturating at the int range instead of overflowing. An empty piece between two dots is a part of
// its own; an empty text has no parts.
std::vector<int> parseVersion (const juce::String& text);

// Negative, zero or positive as version a is lower than, equal to or higher than version b. Parts
// are compared in order, a missing part counting as 0, so 1.2 equals 1.2.0 and 0.10 is above 0.9.
int compareVersions (const juce::String& a, const juce::String& b);

// True when version a is higher than version b.
bool isNewerVersion (const juce::String& a, const juce::String& b);
} // namespace update
