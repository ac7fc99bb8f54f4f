#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Choice lists: filled once at program start, read-only afterwards, so any thread may read them.
// A choice parameter stores an index into its list.
extern const juce::StringArray noteNames;
extern const juce::StringArray restLengthNames;
extern const juce::StringArray noteValueNames;
extern const juce::StringArray randomNoteValueNames;
extern const juce::StringArray timingModeNames;
extern const juce::StringArray morphDurModeNames;
extern const juce::StringArray morphDurBarNames;
extern const juce::StringArray morphModeNames;
extern const juce::StringArray morphCurveNames;
extern const juce::StringArray tempoSourceNames;

// Value texts shown by hosts and by the editor. The maximum length is ignored.
juce::String formatFreeTimeText (float seconds, int maximumLength);
juce::String formatTransposeText (int semitones, int maximumLength);
juce::String formatDecibelText (float decibels, int maximumLength);
juce::String formatSecondsText (float seconds, int maximumLength);

std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& identifier,
                                                                  const juce::String& displayName,
                                                                  const juce::StringArray& choices,
                                                                  int defaultIndex);

// Appends the 23 parameters of one scale: prefix 'a' / "A:" for Vazad A, 'b' / "B:" for Vazad B.
// defaultRestIndex names the one rest toggle that starts on, or -1 for none.
void addScaleParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                         char prefix,
                         const juce::String& displayPrefix,
                         const std::array<bool, 12>& noteDefaults,
                         int defaultRestIndex);

// The 64 parameters in host order: Vazad A's block, Vazad B's block, then the 18 globals.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

inline constexpr int numParameters = 64;
inline constexpr int numScaleNotes = 12;
inline constexpr int numRests = 6;
