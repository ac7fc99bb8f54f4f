#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// JUCE's LV2 wrapper describes each parameter in dsp.ttl with its layout default and, for a choice
// or switch, scale points whose rdf:value is the normalised value, while the parameter's minimum,
// maximum and every value the host sends are plain values. So a host starts from values the
// plug-in does not have (it applies a factory preset on construction) and labels the choices at the
// wrong values. This rewrites the description: each parameter's lv2:default becomes the value the
// plug-in has after construction, and each scale point's rdf:value the plain value of its label.
struct Lv2DescriptionResult
{
    juce::String text;
    int parametersDescribed = 0; // parameter blocks of the processor found in the text
    juce::String error;          // a scale point the parameter does not have, or such
};

Lv2DescriptionResult rewriteLv2Description (const juce::String& dspTtl, const juce::AudioProcessor& processor);

// A number as JUCE writes it into the description: six significant digits, no trailing zeros.
juce::String turtleNumber (float value);
