#pragma once

#include <juce_core/juce_core.h>

// A continuous range with JUCE's skew, value = start + (end - start) * normalised ^ (1 / skew),
// whose conversions are worked out in double precision and rounded to float once.
//
// Worked out in float, as NormalisableRange does, value -> normalised -> value moves some values by
// a float step, and the moved value moves again: a state loaded into a new instance (which goes
// through that conversion, where the instance that saved already holds the value) came back
// changed, reload after reload. Rounded once, a value that came out of the range converts back to
// itself, so whatever a parameter holds is saved and restored exactly. The mapping is the same as
// JUCE's within a float step; `skew` still reports the factor, for anything that reads it.
juce::NormalisableRange<float> makeSkewedRange (float start, float end, float skew);
