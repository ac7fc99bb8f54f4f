#pragma once

#include <juce_core/juce_core.h>

namespace update
{
// JUCE's JSON parser recurses once per nested array or object, so text from outside nested tens
// of thousands deep would exhaust the stack. These functions measure the nesting first.

// True when no array or object in the text is nested more than maxDepth deep. Brackets inside
// strings (double- or single-quoted, with backslash escapes, as JUCE reads them) do not count.
bool isJsonNestingWithin (const juce::String& text, int maxDepth);

// JSON::parse of the text, or a void var when the text nests deeper than maxDepth or is no JSON.
juce::var parseJsonSafely (const juce::String& text, int maxDepth = 64);
} // namespace update
