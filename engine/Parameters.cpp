/*
 * Declares the plug-in's parameters and how hosts show them. Helper factories wrap the JUCE
 * parameter types with ParameterID version 1. addScaleParameters adds one scale's block under a
 * one-letter identifier prefix. createParameterLayout adds the A block, then the B block, then the
 * global parameters, and the order of the layout.add calls is the order hosts see. The choice
 * lists double as the stored indices of the choice parameters. The text formatters are given to
 * the float and int parameters as their value-to-string functions.
 */
#include "engine/Parameters.h"

#include "engine/SkewedRange.h"

#include <cmath>

// The index is the semitone above C, and a scale's Root parameter stores that index.
const juce::StringArray noteNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
// Rest toggle j is named with entry j here, while its identifier uses the bare index.
const juce::StringArray restLengthNames { "2", "1", "1/2", "1/4", "1/8", "1/16" };
// Default index 4, "1/4", is used for the interval and index 5, "1/8", for the length.
const juce::StringArray noteValueNames { "4", "2", "1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128" };
const juce::StringArray randomNoteValueNames { "1/16", "1/8", "1/4", "1/2" };
// The index is the stored mode: 0 Sync, 1 Free, 2 Random.
const juce::StringArray timingModeNames { "Sync", "Free", "Random" };
const juce::StringArray morphDurModeNames { "Sync", "Free" };
const juce::StringArray morphDurBarNames { "1", "2", "4", "8", "16", "32", "64" };
const juce::StringArray morphModeNames { "One-Shot", "Loop", "Bounce" };
const juce::StringArray morphCurveNames { "Linear", "Exponential", "S-Curve", "Logarithmic" };
// Index 1, Free-Run, is the value the generator checks for its own tempo.
const juce::StringArray tempoSourceNames { "Host", "Free-Run" };

juce::String formatFreeTimeText (float seconds, int)
{
    // Times under a second show as whole milliseconds; for example, 0.25 gives "250 ms", and
    // 0.9996 rounds to "1000 ms".
    if (seconds < 1.0f)
        return juce::String (static_cast<int> (std::round (seconds * 1000.0f))) + " ms";

    // One decimal; for example, 2.345 gives "2.3 s".
    return juce::String (seconds, 1) + " s";
}

juce::String formatTransposeText (int semitones, int)
{
    // Only positive values get a sign; for example, 0 gives "0 semitones" and -3 gives "-3
    // semitones".
    return (semitones > 0 ? "+" : "") + juce::String (semitones) + " semitones";
}

juce::String formatDecibelText (float decibels, int)
{
    return juce::String (decibels, 1) + " dB";
}

juce::String formatSecondsText (float seconds, int)
{
    if (seconds < 60.0f)
        return juce::String (static_cast<int> (std::round (seconds))) + " s";

    const float minutes = seconds / 60.0f;

    if (minutes < 10.0f)
        return juce::String (minutes, 1) + " min";

    // Zero decimal places gives JUCE's default formatting: up to six significant digits.
    return juce::String (static_cast<double> (minutes), 0) + " min";
}

// Every parameter identifier carries version hint 1.
std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& identifier,
                                                                  const juce::String& displayName,
                                                                  const juce::StringArray& choices,
                                                                  int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { identifier, 1 },
                                                         displayName, choices, defaultIndex);
}

namespace
{
std::unique_ptr<juce::AudioParameterBool> makeToggle (const juce::String& identifier,
                                                      const juce::String& displayName,
                                                      bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { identifier, 1 },
                                                       displayName, defaultValue);
}

std::unique_ptr<juce::AudioParameterInt> makeInt (const juce::String& identifier,
                                                  const juce::String& displayName,
                                                  int minimum, int maximum, int defaultValue,
                                                  juce::AudioParameterIntAttributes attributes = {})
{
    return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { identifier, 1 },
                                                      displayName, minimum, maximum, defaultValue,
                                                      attributes);
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& identifier,
                                                      const juce::String& displayName,
                                                      juce::NormalisableRange<float> range,
                                                      float defaultValue,
                                                      juce::AudioParameterFloatAttributes attributes = {})
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { identifier, 1 },
                                                        displayName, range, defaultValue, attributes);
}

// Attaches one of the formatters above as a float parameter's value text.
juce::AudioParameterFloatAttributes floatText (juce::String (*format) (float, int))
{
    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (format);
}
} // namespace

void addScaleParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                         char prefix,
                         const juce::String& displayPrefix,
                         const std::array<bool, 12>& noteDefaults,
                         int defaultRestIndex)
{
    // The prefix gives identifiers such as "aNote0" to "aNote11" and "aRest0" to "aRest5", while
    // the display prefix gives names such as "A: Note 1".
    const juce::String id = juce::String::charToString (static_cast<juce::juce_wchar> (prefix));

    for (int i = 0; i < numScaleNotes; ++i)
        layout.add (makeToggle (id + "Note" + juce::String (i),
                                displayPrefix + " Note " + juce::String (i + 1),
                                noteDefaults[(size_t) i]));

    // Octaves run from 0 to 8, and the range defaults to 3..5.
    layout.add (makeInt (id + "OctMin", displayPrefix + " Octave Min", 0, 8, 3));
    layout.add (makeInt (id + "OctMax", displayPrefix + " Octave Max", 0, 8, 5));

    // Only the toggle whose index equals defaultRestIndex starts on, so -1 leaves all six off.
    for (int j = 0; j < numRests; ++j)
        layout.add (makeToggle (id + "Rest" + juce::String (j),
                                displayPrefix + " Rest " + restLengthNames[j],
                                j == defaultRestIndex));

    layout.add (makeChoiceParameter (id + "Root", displayPrefix + " Root", noteNames, 0));
    // Velocity bounds may be set to 0.
    layout.add (makeInt (id + "VelMin", displayPrefix + " Velocity Min", 0, 127, 1));
    layout.add (makeInt (id + "VelMax", displayPrefix + " Velocity Max", 0, 127, 127));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // A starts with rest index 3, "1/4", switched on; B starts with no rest.
    addScaleParameters (layout, 'a', "A:",
                        { true, false, true, false, true, true, false, true, false, true, false, true }, 3);
    addScaleParameters (layout, 'b', "B:",
                        { true, false, true, true, false, true, false, true, true, false, true, false }, -1);

    // The interval and length share one range from 0.01 s to 60 s.
    const auto freeTimeRange = makeSkewedRange (0.01f, 60.0f, 0.3f);

    layout.add (makeChoiceParameter ("intervalMode", "Interval Mode", timingModeNames, 0));
    layout.add (makeChoiceParameter ("intervalSync", "Note Interval", noteValueNames, 4));
    layout.add (makeFloat ("intervalFree", "Interval (Free)", freeTimeRange, 0.5f, floatText (formatFreeTimeText)));
    layout.add (makeChoiceParameter ("lengthMode", "Length Mode", timingModeNames, 0));
    layout.add (makeChoiceParameter ("lengthSync", "Note Length", noteValueNames, 5));
    layout.add (makeFloat ("lengthFree", "Length (Free)", freeTimeRange, 0.25f, floatText (formatFreeTimeText)));
    // Morph position runs from 0 to 100 in steps of 1.
    layout.add (makeFloat ("morphPos", "Morph Position", { 0.0f, 100.0f, 0.0f, 1.0f }, 0.0f));
    layout.add (makeToggle ("autoSweep", "Auto-Sweep", false));
    layout.add (makeChoiceParameter ("morphDurMode", "Morph Duration Mode", morphDurModeNames, 0));
    layout.add (makeChoiceParameter ("morphDurBars", "Morph Duration (bars)", morphDurBarNames, 3));
    // Morph duration runs from 1 second to 36000 seconds, which is ten hours, and defaults to 30
    // seconds.
    layout.add (makeFloat ("morphDurFree", "Morph Duration (time)", makeSkewedRange (1.0f, 36000.0f, 0.13f), 30.0f,
                           floatText (formatSecondsText)));
    layout.add (makeChoiceParameter ("morphMode", "Morph Mode", morphModeNames, 0));
    layout.add (makeChoiceParameter ("morphCurve", "Morph Curve", morphCurveNames, 0));
    layout.add (makeToggle ("freeze", "Freeze", false));
    layout.add (makeInt ("transpose", "Transpose", -24, 24, 0,
                         juce::AudioParameterIntAttributes().withStringFromValueFunction (formatTransposeText)));
    // Synth volume runs from -36 dB to +6 dB in 0.1 dB steps and defaults to 0 dB.
    layout.add (makeFloat ("synthVol", "Synth Volume", { -36.0f, 6.0f, 0.1f, 1.0f }, 0.0f,
                           floatText (formatDecibelText)));
    layout.add (makeChoiceParameter ("tempoSource", "Tempo Source", tempoSourceNames, 0));
    // Internal tempo runs from 20 to 300 bpm in 0.1 steps and defaults to 120.
    layout.add (makeFloat ("internalTempo", "Internal Tempo", { 20.0f, 300.0f, 0.1f, 1.0f }, 120.0f));

    return layout;
}
