#pragma once

#include "instruments/BlockReverb.h"
#include "instruments/SynthVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// The built-in sound: 32 voices playing the block's MIDI notes on one instrument, summed into a dry
// bus and a send bus, a stereo (or mono) feedback delay fed by the send bus, a reverb over the whole
// output and a tanh soft clip. Audio thread only, after prepareSynth.
class BuiltInSynth
{
public:
    static constexpr int numVoices = 32;
    static constexpr int busLength = 8192;   // blocks up to this length render without allocating
    static constexpr float voiceScale = 0.16f;

    BuiltInSynth() = default;

    // Brings everything to silence at a new sample rate and sizes every buffer; allocates.
    void prepareSynth (double rate);

    // Adds the block's audio to the buffer's first one or two channels (it holds silence or earlier
    // output) and sets peakLevel. gain is the linear synth volume.
    void renderSynthBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int instrument, float gain);

    // Share of a voice of this instrument that feeds the delay lines.
    static float instrumentSendLevel (int instrument) noexcept;

    std::array<SynthVoice, numVoices> voices;
    int stealIndex = 0; // voice taken next when none is idle
    double sampleRate = 44100.0;
    std::vector<float> delayLeft, delayRight;
    int delayPosLeft = 0, delayPosRight = 0;
    std::vector<float> dryBus, sendBus;
    BlockReverb reverb;
    float peakLevel = 0.0f; // largest |sample| of the last rendered block

private:
    void renderVoices (int upTo) noexcept;
    void handleMidiEvent (const juce::uint8* data, int size, int instrument) noexcept;
    static void applyDelay (std::vector<float>& line, int& position, float* channel, const float* dry, const float* send, int n) noexcept;

    int blockPosition = 0;
    float blockGain = 0.0f;
};
