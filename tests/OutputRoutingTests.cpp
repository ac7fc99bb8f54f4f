#include "engine/SynthGain.h"
#include "instruments/InstrumentTable.h"
#include "instruments/PianoSamples.h"
#include "support/GeneratorHarness.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>

namespace
{
using Wrapper = juce::AudioProcessor::WrapperType;

TEST (OutputRouting, EveryInstrumentKeySelectsTheBuiltInSound)
{
    for (auto type : { Wrapper::wrapperType_Undefined, Wrapper::wrapperType_VST3 })
    {
        auto processor = makeProcessor (type);

        for (const auto& entry : instrumentTable)
        {
            processor->setOutput (entry.key);
            EXPECT_TRUE (processor->useBuiltInSound.load());
            EXPECT_EQ (processor->instrumentIndex.load(), entry.id);
            EXPECT_EQ (processor->getOutputId(), entry.key);
        }
    }
}

TEST (OutputRouting, ChoosingThePianoDecodesItsSamplesOnAThreadOfTheirOwn)
{
    // The piano is the output at once; the processor does not go before the decode it started.
    auto processor = makeProcessor();
    processor->setOutput ("piano");
    EXPECT_EQ (processor->getOutputId(), "piano");
    processor.reset();
    EXPECT_NE (getPianoSamplesIfLoaded(), nullptr);
}

TEST (OutputRouting, DeviceIdentifiersRouteToMidi)
{
    struct Case
    {
        Wrapper type;
        const char* key;
    };

    // No MIDI devices exist here, so every identifier fails to open: the notes go nowhere.
    const Case cases[] = {
        { Wrapper::wrapperType_Undefined, "no-such-device" },
        { Wrapper::wrapperType_Standalone, "128:0" },
        { Wrapper::wrapperType_Undefined, "" },
        { Wrapper::wrapperType_VST3, "no-such-device" }, // a plug-in never opens one: MIDI to the host
        { Wrapper::wrapperType_LV2, "" },
    };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor (c.type);
        processor->setOutput (c.key);

        EXPECT_FALSE (processor->useBuiltInSound.load()) << c.key;
        EXPECT_EQ (processor->getOutputId(), "") << c.key;
        EXPECT_EQ (processor->midiOutputSlot.device, nullptr);

        processor->setOutput ("synth:sine");
        EXPECT_EQ (processor->getOutputId(), "synth:sine");
        EXPECT_EQ (processor->instrumentIndex.load(), 2);
    }
}

TEST (OutputRouting, UnknownInstrumentIndexReadsAsTheFirstInstrument)
{
    auto processor = makeProcessor();
    processor->instrumentIndex = 12;
    EXPECT_EQ (processor->getOutputId(), "synth");
}

TEST (OutputRouting, AudioThreadNeverWaitsForTheOutputLock)
{
    auto processor = makeProcessor();
    processor->setOutput ("no-such-device");
    processor->prepareToPlay (48000.0, 256);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);

    const juce::ScopedLock heldByTheMessageThread (processor->midiOutputSlot.lock);

    auto sent = std::async (std::launch::async, [&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        processor->processBlock (buffer, midi);
        return processor->midiOutputSlot.sendBlockToMidiDevice (midi, 48000.0);
    });

    ASSERT_EQ (sent.wait_for (std::chrono::seconds (10)), std::future_status::ready);
    EXPECT_FALSE (sent.get()); // dropped, not waited for
    EXPECT_TRUE (processor->midiOutputSlot.sendBlockToMidiDevice (midi, 48000.0)); // this thread holds it
}

TEST (OutputRouting, SynthGainFollowsTheVolumeInDecibels)
{
    EXPECT_FLOAT_EQ (synthGainForVolume (0.0f), 1.0f);
    EXPECT_NEAR (synthGainForVolume (-36.0f), 0.01585f, 1e-5f);
    EXPECT_NEAR (synthGainForVolume (6.0f), 1.9953f, 1e-4f);
    EXPECT_FLOAT_EQ (synthGainForVolume (-100.0f), 0.0f);
    EXPECT_GT (synthGainForVolume (-99.0f), 0.0f);

    // The audio thread's copy, which keeps the last gain, gives the same bits for any sequence.
    SynthGainForVolume cached;

    for (const float decibels : { -6.0f, -6.0f, 0.0f, -0.0f, 0.0f, -100.0f, -120.0f, -6.0f, std::nanf (""), std::nanf (""), 3.5f })
    {
        const float want = synthGainForVolume (decibels), got = cached (decibels);
        EXPECT_EQ (std::memcmp (&want, &got, sizeof (float)), 0) << decibels;
    }
}

TEST (OutputRouting, EmptyBlocksAndBuffersWithoutChannelsStillPublishThePeak)
{
    auto processor = makeProcessor();
    processor->prepareToPlay (44100.0, 512);
    processor->builtInSynth.peakLevel = 0.25f;

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> noSamples (2, 0);
    processor->processBlock (noSamples, midi);
    EXPECT_EQ (processor->outputPeak.load(), processor->builtInSynth.peakLevel);

    juce::AudioBuffer<float> noChannels (0, 64);
    processor->processBlock (noChannels, midi);
    EXPECT_EQ (processor->outputPeak.load(), processor->builtInSynth.peakLevel);

    // The MIDI route leaves the level shown at its last built-in value.
    const auto lastPeak = processor->outputPeak.load();
    processor->setOutput ("");
    processor->builtInSynth.peakLevel = 0.75f;
    juce::AudioBuffer<float> buffer (2, 64);
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->outputPeak.load(), lastPeak);
}
// A held Pluck note at the top of the keyboard fades below the smallest normal float after about nine
// seconds (and would then stay there); the processor renders its instruments with denormals flushed,
// so the string never holds one.
TEST (OutputRouting, HeldPluckNeverDecaysIntoDenormals)
{
    auto processor = makeProcessor();
    processor->setOutput (instrumentKeyForId (InstrumentId::pluck));
    processor->prepareToPlay (48000.0, 512);
    auto& voices = processor->builtInSynth.voices;

    for (int i = 0; i < 4; ++i)
        startVoice (processor->builtInSynth, voices[(size_t) i], 102 + 2 * i, 1.0f, InstrumentId::pluck);

    const auto isSubnormal = [] (float x) { return std::fpclassify (x) == FP_SUBNORMAL; };
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int subnormalBlocks = 0;

    for (int block = 0; block < 1100; ++block)
    {
        processor->processBlock (buffer, midi);

        for (int i = 0; i < 4; ++i)
        {
            const auto& line = voices[(size_t) i].karplusBuffer;
            if (std::any_of (line.begin(), line.begin() + voices[(size_t) i].karplusLength, isSubnormal))
                ++subnormalBlocks;
        }
    }

    ASSERT_GT (processor->builtInSynth.peakLevel, 0.0f);
    EXPECT_EQ (voices[0].note, 102); // still held
    EXPECT_EQ (subnormalBlocks, 0);
}

// Runs a playing processor on the given output until it has made notes, with a note played into it
// on channel 5 in every block. Returns the generated events and the largest output sample.
struct RouteRun
{
    std::vector<GeneratedEvent> events;
    float peak = 0.0f;
};

RouteRun runRoute (GeneratorHarness& h, const juce::String& outputKey, int blocks = 200)
{
    h.processor.setOutput (outputKey);
    h.processor.transportPlaying = true;
    h.startHost();
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);

    juce::MidiBuffer incoming;
    incoming.addEvent (juce::MidiMessage::noteOn (5, 1, (juce::uint8) 100), 3);

    RouteRun run;

    for (int i = 0; i < blocks; ++i)
    {
        const auto events = h.runBlock (-1, incoming);
        run.events.insert (run.events.end(), events.begin(), events.end());
        run.peak = juce::jmax (run.peak, h.audio.getMagnitude (0, h.audio.getNumSamples()));
    }

    return run;
}

TEST (OutputRouting, GeneratedNotesStayInTheBlockOnEveryRoute)
{
    struct Case
    {
        Wrapper type;
        const char* key;
        bool sounds;
    };

    const Case cases[] = {
        { Wrapper::wrapperType_Standalone, "synth", true },          // built-in sound
        { Wrapper::wrapperType_Standalone, "no-such-device", false }, // MIDI device (none opened)
        { Wrapper::wrapperType_VST3, "", false },                     // MIDI to the host
        { Wrapper::wrapperType_VST3, "synth:organ", true },           // the host gets MIDI and sound
    };

    for (const auto& c : cases)
    {
        GeneratorHarness h (c.type);
        const auto run = runRoute (h, c.key);

        EXPECT_GE (countNoteOns (run.events), 5) << c.key;

        for (const auto& e : run.events)
        {
            EXPECT_EQ (e.channel(), 1) << c.key; // the incoming channel 5 note never comes out
            EXPECT_TRUE (e.isNoteOn() || e.isNoteOff() || e.isAllNotesOff()) << c.key;
        }

        EXPECT_EQ (run.peak > 0.001f, c.sounds) << c.key << " peak " << run.peak;
        EXPECT_TRUE (std::isfinite (run.peak));
    }
}

TEST (OutputRouting, TheSynthVolumeScalesTheBuiltInSound)
{
    // Two processors drawing the same notes, one at 0 dB and one at -36 dB.
    GeneratorHarness loud (Wrapper::wrapperType_Standalone), quiet (Wrapper::wrapperType_Standalone);
    loud.processor.random.setSeed (11);
    quiet.processor.random.setSeed (11);
    quiet.set ("synthVol", -36.0f);

    const auto loudRun = runRoute (loud, "synth", 100);
    const auto quietRun = runRoute (quiet, "synth", 100);

    ASSERT_EQ (countNoteOns (loudRun.events), countNoteOns (quietRun.events));
    ASSERT_GT (loudRun.peak, 0.01f);
    // The synthesiser's effects are not exactly linear: the ratio is about the gain, 0.0158.
    EXPECT_NEAR (quietRun.peak / loudRun.peak, synthGainForVolume (-36.0f), 0.0015f);
    EXPECT_EQ (loud.processor.outputPeak.load(), loud.processor.builtInSynth.peakLevel);
}
} // namespace
