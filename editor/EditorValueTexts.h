#pragma once

#include <juce_core/juce_core.h>

// Display texts of the editor's knobs and the parsing of typed time values. Pure functions, so any
// caller (and the tests) can use them without an editor.
namespace editor
{
// "4 bars" .. "1/128 note": the display names of the ten sync note values, in the order of the
// intervalSync and lengthSync choices. Built once, kept until exit.
const juce::StringArray& syncNoteDisplayNames();

// The sync knobs' text: the nearest choice, limited to the list.
juce::String syncNoteText (double value);

// The sweep duration in bars: "1 bar", "2 bars" .. "64 bars".
juce::String morphDurBarsText (double value);

// The free sweep duration: the parameter's own seconds text.
juce::String morphDurFreeText (double value);

// The internal tempo: "120 BPM".
juce::String tempoText (double value);

// A typed time in seconds: the digits and the point of the text, times 60 when it names "min",
// divided by 1000 when it names "ms" (the free interval and length labels show short times in ms).
// No digits give 0.
double parseTimeText (const juce::String& text);
} // namespace editor
