#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/BeatlessHostClock.h"
#include "engine/HostPositionFollower.h"
#include "engine/MidiBufferReserve.h"
#include "engine/MidiOutputSlot.h"
#include "engine/ScaleParameters.h"
#include "engine/SynthGain.h"
#include "instruments/BuiltInSynth.h"
#include "instruments/PianoBankLoader.h"

#include <array>
#include <atomic>
#include <optional>

class MidiAppender;
struct ScaleSnapshot;

// The plug-in processor: owns the parameters, the generator state, the built-in instruments and the
// MIDI output, and the atomics through which the audio thread and the user interface talk.
// It is driven only by JUCE's calls and by those atomics.
class QuorAudioProcessor : public juce::AudioProcessor
{
public:
    QuorAudioProcessor();
    ~QuorAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Fills one scale's raw-value pointers; identifiers missing from the tree stay null.
    void bindScaleParameters (char prefix, ScaleParameters& out);

    // The standalone form: the standalone wrapper, or no wrapper at all (tests, tools).
    bool isStandaloneForm() const noexcept;

    // Output selection, message thread only. The key is an instrument key, a MIDI output device
    // identifier, or empty for none; a plug-in build never opens a device (its MIDI goes to the host).
    void setOutput (const juce::String& key);
    juce::String getOutputId() const;

    // The standalone start option: one of the "--pose" tags; an empty tag changes nothing.
    void applyPose (const juce::String& tag);

    // Note generator: runs first in every block, consumes the incoming MIDI (controllers only have
    // an effect) and leaves the generated notes in `midi`.
    void generateBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    // Ends the generator's sounding note and adds All Notes Off, twice, at sample 0.
    void allNotesOff (juce::MidiBuffer& midi);

    // Timing from the parameters, in beats at `bpm`. The Random mode draws from `random` and
    // publishes its choice in randomIntervalIndex / randomLengthIndex.
    double intervalBeats (double bpm);
    double lengthBeats (double bpm);
    double morphDurationBeats (double bpm) const;
    // Morph position 0..1 at `beat`: the hand-set position, or the auto-sweep's while it is on.
    double morphPositionAt (double beat, double bpm) const;

    // A note-off and a note-on per pass, plus two rounds of All Notes Off.
    static constexpr int maxEventPassesPerBlock = 4096;
    static constexpr size_t maxGeneratedMidiBytes = (2 * maxEventPassesPerBlock + 6) * (sizeof (juce::int32) + sizeof (juce::uint16) + 3);

    //==============================================================================
    juce::AudioProcessorValueTreeState valueTreeState;

    // Display values: written by the audio thread, read by the user interface.
    std::atomic<bool> isPlaying { false };
    std::atomic<double> currentBeat { 0.0 };
    std::atomic<double> liveMorphPercent { 0.0 };
    std::atomic<int> lastNote { -1 };
    std::atomic<int> soundingNote { -1 };
    std::atomic<int> lastNoteScale { 0 };
    std::atomic<int> currentRest { -1 };
    std::atomic<int> currentRestScale { 0 };
    std::atomic<int> lastVelocity { 0 };
    std::atomic<int> lastNoteIndex { -1 };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<int> randomIntervalIndex { -1 };
    std::atomic<int> randomLengthIndex { -1 };

    // Requests and shared settings.
    std::atomic<bool> panicRequested { false };
    std::atomic<int> currentPreset { -1 };
    std::atomic<bool> transportPlaying { false };
    std::atomic<bool> useBuiltInSound { false };
    std::atomic<int> instrumentIndex { 0 };
    std::atomic<float> seekPercent { -1.0f };
    std::atomic<bool> midiLearnArmed { false };
    std::atomic<int> morphCC { -1 };
    std::atomic<bool> presetLoaded { false };

    // Restores of the parameter tree (plug-in state, preset file or factory preset button): how
    // many have ended (high 32 bits, the end number of the last one) and how many are under way
    // (low 32 bits). The generator takes the restored settings as a fresh start rather than as the
    // user's switching while one is under way or has ended since the last block
    // (parametersRestored): the restored morph position is kept, and a sweep the state has on
    // starts from it as a sweep switched on does. Set through ParameterRestoreScope.
    std::atomic<juce::uint64> restores { 0 };
    std::atomic<bool> parametersRestored { false };

    // A write of morphPos other than a restore's own is in flight, from before its checks until
    // after its host notification: a sweep's write-back (audio thread), or a restore's position set
    // on its behalf. At most one such writer at a time.
    std::atomic<bool> morphWriteInFlight { false };
    // The restored morph position still to be set of the restore that ended last: its end number
    // (high 32 bits) and the float's bits; noMorphPositionLeft for none.
    static constexpr juce::uint64 noMorphPositionLeft = ~juce::uint64 (0);
    std::atomic<juce::uint64> morphPositionLeft { noMorphPositionLeft };

    // Marks a restore of the parameter tree for the lifetime of the scope (any thread, also the
    // audio thread from inside a parameter notification). It never waits, a position left for
    // later is set only for the restore that ended last, and a sweep's write-back never lands on a
    // restored position: see RestoreHandshake.cpp. Scopes nested on one thread act as the outermost
    // one.
    class ParameterRestoreScope
    {
    public:
        explicit ParameterRestoreScope (QuorAudioProcessor& p);
        ~ParameterRestoreScope();

        // True when this restore must not write morphPos along with the other parameters: another
        // write of morphPos was in flight as it began, whose notification may hold the parameter
        // (JUCE notifies under the parameter's lock). The position given below is then set once no
        // restore is under way and no other write is in flight, unless another restore ended
        // after this one.
        bool leavesMorphPosition() const noexcept;

        // The morph position this restore sets, as its source gives it (a preset, a tree), never as
        // read back from the parameter. Called before the parameters are written.
        void restoresMorphPosition (float percent);
        // The same from a tree about to be made live: its morphPos entry, the default without one.
        // When the position is left, the tree's entry is made to hold the parameter's present
        // value, so that making the tree live leaves the parameter alone.
        void restoresMorphPositionOf (juce::ValueTree& tree);

    private:
        QuorAudioProcessor& processor;
        ParameterRestoreScope* const outer;
        bool leavesPosition = false;
        std::optional<float> morphPosition;
        JUCE_DECLARE_NON_COPYABLE (ParameterRestoreScope)
    };

    // Applies factory preset `index` (0..9) as its button does: as a restore of the parameters, so a
    // running sweep's write-back never lands on the preset's morph position, then presetLoaded and
    // currentPreset. Message thread.
    void loadFactoryPreset (int index);

    // Note history: entry layout in the generator.
    static constexpr int eventRingSize = 64;
    std::array<std::atomic<int>, eventRingSize> eventRing {};
    std::atomic<uint32_t> eventCount { 0 };

    MidiOutputSlot midiOutputSlot;
    BuiltInSynth builtInSynth;
    SynthGainForVolume synthGain; // audio thread

    ScaleParameters scaleParamsA, scaleParamsB;

    std::atomic<float>* intervalModeParam = nullptr;
    std::atomic<float>* intervalSyncParam = nullptr;
    std::atomic<float>* intervalFreeParam = nullptr;
    std::atomic<float>* lengthModeParam = nullptr;
    std::atomic<float>* lengthSyncParam = nullptr;
    std::atomic<float>* lengthFreeParam = nullptr;
    std::atomic<float>* morphPosParam = nullptr;
    std::atomic<float>* autoSweepParam = nullptr;
    std::atomic<float>* morphDurModeParam = nullptr;
    std::atomic<float>* morphDurBarsParam = nullptr;
    std::atomic<float>* morphDurFreeParam = nullptr;
    std::atomic<float>* morphModeParam = nullptr;
    std::atomic<float>* morphCurveParam = nullptr;
    std::atomic<float>* tempoSourceParam = nullptr;
    std::atomic<float>* internalTempoParam = nullptr;
    std::atomic<float>* freezeParam = nullptr;
    std::atomic<float>* transposeParam = nullptr;
    std::atomic<float>* synthVolParam = nullptr;

    juce::Random random;

    // Generator state: audio thread only.
    double nextEventBeat = 0.0;
    double noteOffBeat = 0.0;
    int heldNote = -1;
    int heldChannel = 1;
    double freeRunBeat = 0.0;
    double restEndBeat = 0.0;
    double lastBlockEndBeat = -1.0;
    bool wasRunning = false;
    bool wasFreeRunning = false;
    bool frozen = false;
    double sweepStartBeat = 0.0;
    bool sweepWasOn = false;
    double lastBpm = -1.0;
    int noteToEndAfterPrepare = -1; // a note prepareToPlay left sounding, ended by the next block

private:
    // Sends the generated block down the current route: built-in sound, MIDI device or host.
    void routeGeneratedBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi);

    // The host's transport position for this block (in an LV2 host, carried between its updates).
    juce::Optional<juce::AudioPlayHead::PositionInfo> hostPosition (int numSamples);
    HostPositionFollower lv2PositionFollower;
    BeatlessHostClock beatlessClock;

    struct BlockTimeline;

    void applyIncomingControllers (const juce::MidiBuffer& midi);
    void setMorphPercent (double percent);
    bool isParameterRestoreUnderWay() const noexcept;
    void takeRestoredSweep();
    void writeBackSweptPosition();
    void leaveMorphPosition (juce::uint32 endNumber, float percent);
    void setMorphPositionLeft();
    void handleStoppedBlock (bool freeRunning, juce::MidiBuffer& midi);
    BlockTimeline followTimeline (bool freeRunning, const double* hostBeat, int numSamples, double beatsPerSample,
                                  juce::MidiBuffer& midi);
    void resynchronise (double beat);
    void rescaleFreeTimes (double blockStart, double bpm);
    void followSweepSwitch (double blockStart, double bpm);
    void applySeek (double blockStart, double bpm);
    void shortenInterval (double blockStart, double bpm);
    bool holdFrozenNote (double blockStart, juce::MidiBuffer& midi);
    void runEvents (const BlockTimeline& block, double bpm, juce::MidiBuffer& midi);
    void playEvent (const BlockTimeline& block, const ScaleSnapshot (&scales)[2], double bpm, MidiAppender& out);
    void recordEvent (int entry);

    juce::RangedAudioParameter* morphPosParameter = nullptr;
    MidiBufferReserve generatedMidiReserve;

    // Last, so it goes first: destruction waits for a decode still running.
    PianoBankLoader pianoBankLoader { embeddedPianoBank() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorAudioProcessor)
};
