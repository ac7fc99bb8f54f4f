#pragma once

#include "engine/QuorAudioProcessor.h"
#include "support/ProcessorFixture.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A play head whose transport the test sets.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    PositionInfo info;
    bool hasPosition = true;
};

// One generated MIDI message, with its place in the run.
struct GeneratedEvent
{
    int block = 0;        // number of the block that produced it
    int sample = 0;       // sample within that block
    juce::int64 time = 0; // samples since the start of the run
    int status = 0;
    int data1 = 0;
    int data2 = 0;

    bool isNoteOn() const noexcept { return (status & 0xf0) == 0x90; }
    bool isNoteOff() const noexcept { return (status & 0xf0) == 0x80; }
    bool isAllNotesOff() const noexcept { return (status & 0xf0) == 0xb0 && data1 == 123; }
    int channel() const noexcept { return (status & 0x0f) + 1; }
};

// Drives a processor offline, block after block, the way a host would.
class GeneratorHarness
{
public:
    explicit GeneratorHarness (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined,
                               double sampleRate = 48000.0, int blockSize = 512);

    // A parameter in its own units, set the way a host or an attachment would.
    void set (const char* id, float value);
    float get (const char* id) const;

    // A steady stream on the host's tempo: Sync interval and length (choice indices of
    // `noteValueNames`), the morph at Vazad A, no sweep, no freeze, no transpose.
    void useSteadySyncTiming (float intervalSync, float lengthSync);

    // One scale in a line: the note toggles and rest toggles that are on, the ranges and the root.
    void setScale (char prefix, std::initializer_list<int> notes, std::initializer_list<int> rests, int octMin,
                   int octMax, int velMin = 1, int velMax = 127, int root = 0);

    // The host transport: the position advances by each block while it plays.
    void startHost (double bpm = 120.0, double beat = 0.0);
    void stopHost();

    // Starts the next case afresh, as a device restart would: any sounding note is ended while the
    // transport is briefly stopped (its messages are dropped), then prepareToPlay resets the timeline.
    void restart();

    std::vector<GeneratedEvent> runBlock (int numSamples = -1, const juce::MidiBuffer& incoming = {});
    std::vector<GeneratedEvent> runBlocks (int count, int numSamples = -1);
    // Runs blocks until at least `noteOns` note-ons came out, or `maxBlocks` have run.
    std::vector<GeneratedEvent> runUntilNoteOns (int noteOns, int maxBlocks = 200000);

    // How far the host's position moves per sample at the play head's tempo.
    double beatsPerSample() const;

    std::unique_ptr<QuorAudioProcessor> owner;
    QuorAudioProcessor& processor;
    TestPlayHead playHead;
    double sampleRate;
    int blockSize;
    int blocksRun = 0;
    juce::int64 elapsedSamples = 0;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};

int countNoteOns (const std::vector<GeneratedEvent>& events);

// True when a sounding voice plays a recorded sample: the piano has its bank.
bool anyVoicePlaysASample (const BuiltInSynth& synth);

// Follows the generated stream across blocks and collects what a MIDI receiver would object to:
// a message that is not a note or All Notes Off on channel 1, a note outside 0..127, a sample
// outside the block, a second note while one sounds, a note-off for a note that is not sounding.
class MidiStreamChecker
{
public:
    void feed (const std::vector<GeneratedEvent>& events, int numSamples);

    int soundingNote = -1;
    int noteOns = 0;
    std::vector<std::string> faults;
};
