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

    // At rest every voice is idle and the delay lines and the reverb hold nothing but zeros (+0): a
    // block without events added to silence is silence, and changes nothing that could be heard
    // later, so it is not rendered. The tails never fade to exact zeros (the reverb's filters keep a
    // faint cycle going, as those of juce::Reverb do), so once every voice is idle and the output has
    // stayed below quietPeak for quietSeconds without an event, what they still hold is cleared and
    // the synthesiser rests.
    static constexpr float quietPeak = 1.0e-5f; // -100 dBFS, below the step of 16-bit audio
    static constexpr double quietSeconds = 0.5;
    bool isAtRest() const noexcept { return atRest; }

    std::array<SynthVoice, numVoices> voices;
    int stealIndex = 0; // voice taken next when none is idle
    double sampleRate = 44100.0;
    std::vector<float> delayLeft, delayRight;
    int delayPosLeft = 0, delayPosRight = 0;
    std::vector<float> dryBus, sendBus;
    BlockReverb reverb;
    float peakLevel = 0.0f; // largest |sample| of the last rendered block

private:
    // Voices render a window of the block at a time, each into lanes of its own, and only as far as
    // an event needs: up to an event that starts, ends or takes it, or whose note-on must know whether
    // it is idle by then. So voices no event touches render the window in one run. The window is then
    // completed voice by voice, lanes first, which adds every sample's voices in the same order as
    // rendering them all up to each event would.
    static constexpr int windowLength = 512;

    int renderEnd (int index, int from, int upTo) noexcept;
    void renderVoiceRange (int index, int from, int end, float* dry, float* send) noexcept;
    void renderVoiceTo (int index, int upTo) noexcept;
    int nextBoundaryAfter (int position) const noexcept;
    bool isIdleAt (int index, int position) noexcept;
    void beginWindow (int length) noexcept;
    void finishWindow() noexcept;
    void handleMidiEvent (const juce::uint8* data, int size, int instrument, int position) noexcept;
    void applyDelays (float* left, float* right, int n) noexcept;
    void followRest (const juce::MidiBuffer& midi, int n) noexcept;
    void clearTails() noexcept;

    std::vector<float> dryLanes, sendLanes;       // numVoices x windowLength
    std::array<int, numVoices> renderedTo {};     // each lane holds the window's samples up to here
    std::array<int, numVoices> laneStart {};      // and nothing before here
    // A voice whose amplitude envelope ends keeps running (silent) to the next event or the block's
    // end, as it would when every voice renders up to each event: up to here, in block samples.
    std::array<int, numVoices> runsOnTo {};
    const juce::MidiBuffer* blockMidi = nullptr;
    int blockLength = 0;
    int windowStart = 0, windowSize = 0;
    float blockGain = 0.0f;

    bool atRest = false;
    int quietSamples = 0;       // of output below quietPeak with every voice idle, up to now
    int quietLength = 1;        // quietSeconds in samples
};
