#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Placeholder until the built-in synthesiser lands: renders silence.
class BuiltInSynth
{
public:
    void prepareSynth (double rate) { sampleRate = rate; }
    void renderSynthBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&, int, float) {}

    double sampleRate = 44100.0;
    float peakLevel = 0.0f;
};
