#include "PitchMeasurement.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/PianoSamples.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
constexpr double rate = 48000.0;

juce::MidiMessage on (int note, int velocity = 100, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (velocity));
}

juce::MidiMessage off (int note, int channel = 1)
{
    return juce::MidiMessage::noteOff (channel, note);
}

struct SynthFixture : ::testing::Test
{
    SynthFixture() { synth.prepareSynth (rate); }

    // Renders one block of n samples on `channels` channels with the given events (message, position).
    juce::AudioBuffer<float> render (std::initializer_list<std::pair<juce::MidiMessage, int>> events, int n = 512,
                                     int instrument = InstrumentId::warmPad, int channels = 2, float gain = 1.0f)
    {
        juce::MidiBuffer midi;
        for (const auto& [message, position] : events)
            midi.addEvent (message, position);

        juce::AudioBuffer<float> buffer (channels, n);
        buffer.clear();
        synth.renderSynthBlock (buffer, midi, instrument, gain);
        return buffer;
    }

    int activeVoices() const
    {
        return static_cast<int> (std::count_if (synth.voices.begin(), synth.voices.end(),
                                                [] (const SynthVoice& v) { return v.ampEnvelope.isActive(); }));
    }

    BuiltInSynth synth;
};

float largestMagnitude (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    float largest = 0.0f;
    for (int i = start; i < end; ++i)
        largest = std::max (largest, std::abs (buffer.getSample (channel, i)));
    return largest;
}
} // namespace

TEST_F (SynthFixture, PreparedSizesAt48k)
{
    EXPECT_EQ (synth.delayLeft.size(), 15360u);
    EXPECT_EQ (synth.delayRight.size(), 23040u);
    EXPECT_EQ (synth.dryBus.size(), 8192u);
    EXPECT_EQ (synth.sendBus.size(), 8192u);

    for (const auto& voice : synth.voices)
    {
        EXPECT_EQ (voice.karplusBuffer.size(), 6000u);
        EXPECT_FALSE (voice.ampEnvelope.isActive());
        EXPECT_EQ (voice.note, -1);
    }
}

TEST_F (SynthFixture, NotesStartAndStopOnTheirSample)
{
    auto buffer = render ({ { on (60), 300 } }, 512, InstrumentId::organ, 1);
    EXPECT_EQ (largestMagnitude (buffer, 0, 0, 300), 0.0f);
    EXPECT_GT (largestMagnitude (buffer, 0, 300, 512), 0.0f);
    EXPECT_EQ (synth.voices[0].heldSamples, 212);

    render ({ { off (60), 100 } });
    EXPECT_EQ (synth.voices[0].heldSamples, 312);
    EXPECT_EQ (synth.voices[0].note, -1);
}

TEST_F (SynthFixture, NoteOnAndOffOnOneSampleRenderNothingInBetween)
{
    // Released at level 0, the voice falls silent at once.
    const auto buffer = render ({ { on (64), 200 }, { off (64), 200 } });
    const auto& voice = synth.voices[0];

    EXPECT_EQ (voice.note, -1);
    EXPECT_EQ (voice.heldSamples, 0);
    EXPECT_FLOAT_EQ (voice.ampEnvelope.getParameters().release, 0.9f);
    EXPECT_FALSE (voice.ampEnvelope.isActive());
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}

TEST_F (SynthFixture, NoteOffsVelocityZeroAndAllNotesOff)
{
    render ({ { on (60), 0 }, { on (62), 0 }, { on (60), 10 }, { on (64, 100, 5), 20 } });
    ASSERT_EQ (activeVoices(), 4);

    // Velocity 0 releases every voice holding the note, whatever the channel.
    render ({ { on (60, 0, 9), 0 } });
    EXPECT_EQ (synth.voices[0].note, -1);
    EXPECT_EQ (synth.voices[2].note, -1);
    EXPECT_EQ (synth.voices[1].note, 62);

    // Other controllers change nothing; controller 123 on any channel releases everything.
    render ({ { juce::MidiMessage::controllerEvent (1, 7, 0), 0 }, { juce::MidiMessage::controllerEvent (1, 64, 127), 1 } });
    EXPECT_EQ (synth.voices[1].note, 62);
    EXPECT_EQ (synth.voices[3].note, 64);

    render ({ { juce::MidiMessage::allNotesOff (16), 5 } });
    for (const auto& voice : synth.voices)
        EXPECT_EQ (voice.note, -1);
}

TEST_F (SynthFixture, StealsRoundRobinOnceEveryVoiceSounds)
{
    juce::MidiBuffer chord;
    for (int i = 0; i < BuiltInSynth::numVoices; ++i)
        chord.addEvent (on (40 + i), i);

    juce::AudioBuffer<float> buffer (2, 512);
    synth.renderSynthBlock (buffer, chord, InstrumentId::strings, 1.0f);
    ASSERT_EQ (activeVoices(), 32);
    EXPECT_EQ (synth.voices[5].note, 45);

    render ({ { on (100), 0 } });
    EXPECT_EQ (synth.voices[0].note, 100);
    EXPECT_EQ (synth.stealIndex, 1);

    render ({ { on (101), 0 }, { on (102), 1 } });
    EXPECT_EQ (synth.voices[1].note, 101);
    EXPECT_EQ (synth.voices[2].note, 102);
    EXPECT_EQ (synth.stealIndex, 3);
    EXPECT_EQ (synth.voices[2].instrument, InstrumentId::warmPad); // the block's instrument
    EXPECT_EQ (synth.voices[3].instrument, InstrumentId::strings); // voices keep theirs

    synth.prepareSynth (rate);
    EXPECT_EQ (synth.stealIndex, 0);
    EXPECT_EQ (activeVoices(), 0);
    render ({ { on (50), 0 } });
    EXPECT_EQ (synth.voices[0].note, 50);
}

TEST_F (SynthFixture, MonoUsesTheLeftDelayLineOnlyAndStereoBoth)
{
    const auto touched = [] (const std::vector<float>& line)
    {
        return std::any_of (line.begin(), line.end(), [] (float x) { return x != 0.0f; });
    };

    render ({ { on (60, 127), 0 } }, 512, InstrumentId::pluck, 1);
    EXPECT_TRUE (touched (synth.delayLeft));
    EXPECT_FALSE (touched (synth.delayRight));
    EXPECT_EQ (synth.delayPosLeft, 512);
    EXPECT_EQ (synth.delayPosRight, 0);

    // Both lines start empty, so each holds the block's send where it will read it again one line
    // length (0.32 s, 0.48 s) later.
    synth.prepareSynth (rate);
    render ({ { on (60, 127), 0 } }, 512, InstrumentId::pluck, 2);
    EXPECT_TRUE (touched (synth.delayRight));
    EXPECT_EQ (synth.delayPosRight, 512);
    EXPECT_NE (synth.delayLeft[100], 0.0f);
    EXPECT_NE (synth.delayRight[100], 0.0f);
    EXPECT_FLOAT_EQ (synth.delayLeft[100], synth.delayRight[100]);
}

TEST_F (SynthFixture, BusesGrowForLongBlocksAndShrinkOnPrepare)
{
    render ({ { on (60), 9000 } }, 10000);
    EXPECT_EQ (synth.dryBus.size(), 10000u);
    EXPECT_EQ (synth.sendBus.size(), 10000u);

    synth.prepareSynth (rate);
    EXPECT_EQ (synth.dryBus.size(), 8192u);
    EXPECT_EQ (synth.sendBus.size(), 8192u);
}

TEST_F (SynthFixture, NothingRendersWithoutRateSamplesOrChannels)
{
    render ({ { on (60), 0 } });
    const float peak = synth.peakLevel;
    ASSERT_GT (peak, 0.0f);

    juce::AudioBuffer<float> empty;
    synth.renderSynthBlock (empty, {}, 0, 1.0f);
    EXPECT_EQ (synth.peakLevel, peak);

    synth.sampleRate = 0.0;
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    synth.renderSynthBlock (buffer, {}, 0, 1.0f);
    EXPECT_EQ (synth.peakLevel, peak);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);

    BuiltInSynth unprepared;
    juce::MidiBuffer midi;
    midi.addEvent (on (60), 0);
    unprepared.renderSynthBlock (buffer, midi, InstrumentId::pluck, 1.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST_F (SynthFixture, SilenceHasPeakZero)
{
    const auto buffer = render ({});
    EXPECT_EQ (synth.peakLevel, 0.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}

TEST_F (SynthFixture, LoudChordsStayWithinUnitRangeOnEveryInstrument)
{
    getPianoSamples();

    for (int instrument = 0; instrument < 10; ++instrument)
    {
        synth.prepareSynth (rate);
        float largest = 0.0f;

        for (int block = 0; block < 60; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                for (int i = 0; i < BuiltInSynth::numVoices; ++i)
                    midi.addEvent (on (36 + 2 * i, 127), 0);

            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            synth.renderSynthBlock (buffer, midi, instrument, 10.0f);

            const float blockLargest = std::max (largestMagnitude (buffer, 0, 0, 512), largestMagnitude (buffer, 1, 0, 512));
            EXPECT_LE (blockLargest, 1.0f) << instrument;
            EXPECT_FLOAT_EQ (synth.peakLevel, blockLargest);
            largest = std::max (largest, blockLargest);
        }

        EXPECT_GT (largest, 0.5f) << instrument;
    }
}

TEST_F (SynthFixture, PureSineNote69SoundsAt440Hz)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (1, 480);

    for (int block = 0; block < 100; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (on (69), 0);
        buffer.clear();
        synth.renderSynthBlock (buffer, midi, InstrumentId::pureSine, 1.0f);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 480);
    }

    out.erase (out.begin(), out.begin() + 9600);
    EXPECT_NEAR (measurePitch (out, rate, 440.0), 440.0, 0.05);
}

TEST_F (SynthFixture, RenderingAllocatesNothingAfterPrepare)
{
    getPianoSamples();
    synth.prepareSynth (rate);
    juce::AudioBuffer<float> stereo (2, 512), mono (1, 512);

    // Notes come and go for 40 blocks; then the last ones are held into their sustains (which voices
    // render straight onto the buses) until all notes end; then their tails fade until the rest.
    std::vector<juce::MidiBuffer> blocks (100);

    for (int b = 0; b < 40; ++b)
    {
        for (int i = 0; i < 9; ++i)
            blocks[(size_t) b].addEvent (on (30 + (b * 7 + i * 5) % 70, 20 + (b * 13 + i * 11) % 107), (i * 61) % 512);
        blocks[(size_t) b].addEvent (off (30 + (b * 7) % 70), 500);
    }
    blocks[99].addEvent (juce::MidiMessage::allNotesOff (1), 10);

    ScopedAllocationCounter counter;

    for (int b = 0; b < 100; ++b)
    {
        auto& buffer = b % 3 == 0 ? mono : stereo;
        buffer.clear();
        synth.renderSynthBlock (buffer, blocks[(size_t) b], b % 10, 1.0f);
    }

    // The tails fade, are cleared, and the blocks at rest are skipped.
    const juce::MidiBuffer none;

    for (int b = 0; b < 2000 && ! synth.isAtRest(); ++b)
    {
        stereo.clear();
        synth.renderSynthBlock (stereo, none, InstrumentId::warmPad, 1.0f);
    }

    EXPECT_TRUE (synth.isAtRest());
    stereo.clear();
    synth.renderSynthBlock (stereo, none, InstrumentId::warmPad, 1.0f);
    EXPECT_EQ (counter.allocations(), 0u);
}

TEST_F (SynthFixture, PianoFeedsNoDelayButPassesTheReverb)
{
    ASSERT_FALSE (getPianoSamples().empty());
    synth.prepareSynth (rate);
    const auto buffer = render ({ { on (60, 110), 0 } }, 4096, InstrumentId::piano);
    EXPECT_GT (buffer.getMagnitude (0, 4096), 0.0f);
    EXPECT_TRUE (std::all_of (synth.delayLeft.begin(), synth.delayLeft.end(), [] (float x) { return x == 0.0f; }));
    EXPECT_TRUE (std::all_of (synth.delayRight.begin(), synth.delayRight.end(), [] (float x) { return x == 0.0f; }));
}

TEST_F (SynthFixture, PianoNotesNearTheirRootSoundAtTheirPitch)
{
    ASSERT_FALSE (getPianoSamples().empty());

    // Soft layer: root 60 plays notes 59..61, root 69 plays 68..70 (its neighbours 66 and 72 are further).
    for (int note : { 59, 60, 61, 68, 69, 70 })
    {
        BuiltInSynth fresh;
        fresh.prepareSynth (rate);
        SynthVoice& voice = fresh.voices[0];
        startVoice (fresh, voice, note, 0.5f, InstrumentId::piano);
        ASSERT_NE (voice.sampleBuffer, nullptr);

        std::vector<float> out (static_cast<size_t> (0.25 * rate));
        renderVoiceOscillator (voice, out.data(), static_cast<int> (out.size()));
        out.erase (out.begin(), out.begin() + static_cast<long> (0.05 * rate));

        const double expected = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        EXPECT_NEAR (measurePitch (out, rate, expected) / expected, 1.0, 0.006) << note; // 10 cents
    }
}

// The same notes at the same samples give the same output, bit for bit, whatever the block size:
// chords with notes starting and ending inside blocks, phases that wrap, releases, on every
// instrument, in blocks of 32, 512 and uneven lengths from 1 to 1000 samples. (No voice is reused
// here: a voice keeps its modulation envelope's level when it falls silent, and a block carries that
// envelope on to the block's end, so a reused voice starts from a level that depends on the block.)
TEST (BuiltInSynthBlocks, OutputIsTheSameAtEveryBlockSize)
{
    getPianoSamples();
    constexpr int total = static_cast<int> (1.6 * rate);

    struct Event
    {
        int sample;
        juce::MidiMessage message;
    };

    std::vector<Event> events;
    for (int i = 0; i < 8; ++i)
    {
        const int note = 30 + 11 * i;
        events.push_back ({ 37 * i * i + 5, on (note, 30 + 12 * i) });
        events.push_back ({ 30000 + 5001 * i, off (note) });
    }
    events.push_back ({ 33011, on (64, 127) });
    events.push_back ({ 33011, on (100, 64) });
    events.push_back ({ 70000, juce::MidiMessage::allNotesOff (1) });

    const auto renderInBlocks = [&] (int instrument, const std::vector<int>& lengths)
    {
        BuiltInSynth synth;
        synth.prepareSynth (rate);
        std::vector<float> out (2 * (size_t) total); // left, then right
        juce::AudioBuffer<float> buffer (2, 1000);

        for (int position = 0, i = 0; position < total; ++i)
        {
            const int n = std::min (lengths[(size_t) i % lengths.size()], total - position);
            juce::MidiBuffer midi;
            for (const auto& event : events)
                if (event.sample >= position && event.sample < position + n)
                    midi.addEvent (event.message, event.sample - position);

            buffer.setSize (2, n, false, false, true);
            buffer.clear();
            synth.renderSynthBlock (buffer, midi, instrument, 1.0f);
            for (int channel = 0; channel < 2; ++channel)
                std::copy_n (buffer.getReadPointer (channel), n, out.begin() + channel * total + position);
            position += n;
        }

        return out;
    };

    for (int instrument = 0; instrument < 10; ++instrument)
    {
        const auto reference = renderInBlocks (instrument, { 512 });
        ASSERT_GT (*std::max_element (reference.begin(), reference.end()), 0.01f) << instrument;
        EXPECT_TRUE (renderInBlocks (instrument, { 32 }) == reference) << "instrument " << instrument;
        EXPECT_TRUE (renderInBlocks (instrument, { 1, 7, 1000, 33, 300, 64, 2 }) == reference) << "instrument " << instrument;
    }
}

namespace
{
// The plain way to render a block's voices: every sounding voice renders up to each event, adding to
// the buses in voice order, and the event is then applied (a note-on takes the first idle voice, else
// the next one round robin). The synthesiser renders voices only as far as the events need.
struct EveryVoiceToEachEvent
{
    BuiltInSynth synth; // only its voices and rate are used
    int stealIndex = 0;

    void renderTo (std::vector<float>& dry, std::vector<float>& send, int from, int to, float gain)
    {
        for (auto& voice : synth.voices)
        {
            if (to <= from || ! voice.ampEnvelope.isActive())
                continue;

            renderVoice (voice, dry.data() + from, send.data() + from, to - from, gain * BuiltInSynth::voiceScale,
                         BuiltInSynth::instrumentSendLevel (voice.instrument));

            if (voice.note >= 0)
                voice.heldSamples += to - from;
        }
    }

    void block (const juce::MidiBuffer& midi, int n, int instrument, std::vector<float>& dry, std::vector<float>& send)
    {
        dry.assign ((size_t) n, 0.0f);
        send.assign ((size_t) n, 0.0f);
        int done = 0;

        for (const auto event : midi)
        {
            const int position = std::clamp (event.samplePosition, 0, n);
            renderTo (dry, send, done, position, 1.0f);
            done = std::max (done, position);
            const auto message = event.getMessage();
            auto& voices = synth.voices;

            if (message.isNoteOn())
            {
                auto idle = std::find_if (voices.begin(), voices.end(), [] (const SynthVoice& v) { return ! v.ampEnvelope.isActive(); });
                auto& voice = idle != voices.end() ? *idle : voices[(size_t) std::exchange (stealIndex, (stealIndex + 1) % BuiltInSynth::numVoices)];
                startVoice (synth, voice, message.getNoteNumber(), static_cast<float> (message.getVelocity()) * (1.0f / 127.0f), instrument);
            }
            else if (message.isNoteOff() || message.isAllNotesOff())
            {
                for (auto& voice : voices)
                    if (voice.note >= 0 && (message.isAllNotesOff() || voice.note == message.getNoteNumber()))
                        releaseVoice (synth, voice);
            }
        }

        renderTo (dry, send, done, n, 1.0f);
    }
};
} // namespace

// Sparse notes whose releases end and whose voices are taken again (so the modulation envelope a
// voice keeps when it falls silent counts), dense notes that steal, several events on one sample,
// blocks shorter and longer than the synthesiser's window: both buses bit for bit as when every
// voice renders up to each event.
TEST (BuiltInSynthBlocks, VoicesRenderAsWhenEveryVoiceStopsAtEachEvent)
{
    getPianoSamples();

    for (int instrument = 0; instrument < 10; ++instrument)
    {
        for (const int n : { 512, 300, 1500 })
        {
            BuiltInSynth synth;
            synth.prepareSynth (rate);
            EveryVoiceToEachEvent reference;
            reference.synth.prepareSynth (rate);
            std::vector<float> dry, send;
            juce::AudioBuffer<float> buffer (2, n);
            const int blocks = static_cast<int> (6.0 * rate) / n;

            for (int b = 0; b < blocks; ++b)
            {
                const bool dense = (b / 40) % 2 == 1;
                const auto noteAt = [] (int block) { return 30 + (block * 7) % 75; };
                juce::MidiBuffer midi;

                for (int k = 0; k < (dense ? 3 : 1); ++k)
                {
                    if (dense || b % 3 == 0)
                        midi.addEvent (on (noteAt (b + 50 * k), 1 + (b * 13 + k * 29) % 127), (k * 173 + b * 37) % n);

                    midi.addEvent (off (noteAt (b - 2 - b % 5 + 50 * k)), (k * 211 + 50 + b) % n);
                }

                if (b % 59 == 58)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), (b * 37) % n);

                buffer.clear();
                synth.renderSynthBlock (buffer, midi, instrument, 1.0f);
                reference.block (midi, n, instrument, dry, send);

                ASSERT_TRUE (std::memcmp (dry.data(), synth.dryBus.data(), dry.size() * sizeof (float)) == 0
                             && std::memcmp (send.data(), synth.sendBus.data(), send.size() * sizeof (float)) == 0)
                    << "instrument " << instrument << " block length " << n << " block " << b;
            }
        }
    }
}

namespace
{
// The plain way to finish a block from its buses, sample by sample: each feedback delay line read,
// fed back and added with the dry bus to its channel, then juce::Reverb, std::tanh and the peak.
struct PlainOutputStage
{
    std::vector<float> left, right;
    int leftPosition = 0, rightPosition = 0;
    juce::Reverb reverb;

    explicit PlainOutputStage (const BuiltInSynth& prepared)
        : left (prepared.delayLeft.size(), 0.0f), right (prepared.delayRight.size(), 0.0f)
    {
        reverb.setSampleRate (prepared.sampleRate);
        reverb.setParameters (prepared.reverb.getParameters());
        reverb.reset();
    }

    static void delay (std::vector<float>& line, int& position, float* channel, const float* dry, const float* send, int n)
    {
        for (int k = 0; k < n; ++k)
        {
            const float out = line[(size_t) position];
            line[(size_t) position] = out * 0.35f + send[k];
            channel[k] += dry[k] + out * 0.3f;
            position = (position + 1) % static_cast<int> (line.size());
        }
    }

    // Finishes the block in place and returns its peak.
    float finish (juce::AudioBuffer<float>& buffer, const float* dry, const float* send)
    {
        const int n = buffer.getNumSamples();
        delay (left, leftPosition, buffer.getWritePointer (0), dry, send, n);

        if (buffer.getNumChannels() >= 2)
        {
            delay (right, rightPosition, buffer.getWritePointer (1), dry, send, n);
            reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
        }
        else
        {
            reverb.processMono (buffer.getWritePointer (0), n);
        }

        float peak = 0.0f;

        for (int channel = 0; channel < std::min (2, buffer.getNumChannels()); ++channel)
        {
            for (int k = 0; k < n; ++k)
            {
                const float clipped = std::tanh (buffer.getSample (channel, k));
                buffer.setSample (channel, k, clipped);
                peak = std::max (peak, std::abs (clipped));
            }
        }

        return peak;
    }
};
} // namespace

// Blocks of many lengths (one sample, short, past the delay lines' wrap, long), in stereo and mono,
// on silence and on earlier output, soft and clipping loud, across the delay lines' wrap: the output
// and its peak bit for bit what the plain per-sample delay, juce::Reverb and std::tanh give from the
// same buses.
TEST (BuiltInSynthBlocks, OutputStageGivesThePlainDelayReverbAndTanhValues)
{
    for (const int instrument : { InstrumentId::warmPad, InstrumentId::pluck, InstrumentId::bells })
    {
        for (const int channels : { 2, 1 })
        {
            BuiltInSynth synth;
            synth.prepareSynth (rate);
            PlainOutputStage plain (synth);
            const std::vector<int> lengths { 32, 1, 77, 512, 3, 1000, 32, 4096, 64, 8 };
            juce::Random random (instrument * 2 + channels);
            int position = 0;
            float loudest = 0.0f;

            for (int b = 0; position < static_cast<int> (1.3 * rate); ++b)
            {
                const int n = lengths[(size_t) b % lengths.size()];
                juce::MidiBuffer midi;

                if (b % 7 == 0)
                    midi.addEvent (on (40 + (b * 5) % 40, 30 + (b * 31) % 97), (b * 13) % n);

                if (b % 11 == 5)
                    midi.addEvent (off (40 + ((b - 5) * 5) % 40), (b * 3) % n);

                juce::AudioBuffer<float> buffer (channels, n);
                buffer.clear();

                if (b % 3 == 1)
                    for (int channel = 0; channel < channels; ++channel)
                        for (int k = 0; k < n; ++k)
                            buffer.setSample (channel, k, random.nextFloat() - 0.5f);

                auto expected = buffer;
                const float gain = b % 13 < 3 ? 12.0f : 1.0f;
                synth.renderSynthBlock (buffer, midi, instrument, gain);
                const float peak = plain.finish (expected, synth.dryBus.data(), synth.sendBus.data());

                for (int channel = 0; channel < channels; ++channel)
                    ASSERT_EQ (std::memcmp (buffer.getReadPointer (channel), expected.getReadPointer (channel), (size_t) n * sizeof (float)), 0)
                        << "instrument " << instrument << " channels " << channels << " block " << b << " channel " << channel;

                ASSERT_EQ (std::memcmp (&synth.peakLevel, &peak, sizeof peak), 0) << "block " << b;
                loudest = std::max (loudest, peak);
                position += n;
            }

            EXPECT_GT (loudest, 0.9f) << "instrument " << instrument;
        }
    }
}

namespace
{
// Two synthesisers fed the same notes block by block: one as the processor drives it, and a
// reference that never rests nor clears a tail (a controller change in each of its blocks, which
// the synthesiser ignores otherwise, keeps its output from counting as quiet).
struct RestingAndReference
{
    explicit RestingAndReference (int channelCount) : channels (channelCount), a (channels, n), b (channels, n)
    {
        resting.prepareSynth (rate);
        reference.prepareSynth (rate);
    }

    // Renders one block on both; true when it was skipped (the resting one's buses untouched).
    bool block (const juce::MidiBuffer& midi, int instrument = InstrumentId::warmPad, float gain = 1.0f)
    {
        auto awake = midi;
        awake.addEvent (juce::MidiMessage::controllerEvent (1, 1, 0), 0);
        a.clear();
        b.clear();
        constexpr float untouched = 1234.5f;
        resting.dryBus[0] = untouched;
        resting.renderSynthBlock (a, midi, instrument, gain);
        reference.renderSynthBlock (b, awake, instrument, gain);
        return resting.dryBus[0] == untouched;
    }

    bool sameOutput() const
    {
        for (int channel = 0; channel < channels; ++channel)
            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * n) != 0)
                return false;
        return std::memcmp (&resting.peakLevel, &reference.peakLevel, sizeof (float)) == 0;
    }

    float largestDifference() const
    {
        float largest = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            for (int k = 0; k < n; ++k)
                largest = std::max (largest, std::abs (a.getSample (channel, k) - b.getSample (channel, k)));
        return largest;
    }

    bool restingGivesPlusZeros() const
    {
        for (int channel = 0; channel < channels; ++channel)
            for (int k = 0; k < n; ++k)
                if (std::bit_cast<std::uint32_t> (a.getSample (channel, k)) != 0)
                    return false;
        return resting.peakLevel == 0.0f;
    }

    static constexpr int n = 512;
    int channels;
    BuiltInSynth resting, reference;
    juce::AudioBuffer<float> a, b;
};

juce::MidiBuffer chord (bool start)
{
    juce::MidiBuffer midi;
    for (const int note : { 48, 55, 64 })
        midi.addEvent (start ? on (note, 110) : off (note), 7);
    return midi;
}

constexpr float minus100dB = 1.0e-5f; // below the step of 16-bit audio

constexpr int blocksPerSecond (double seconds) { return static_cast<int> (seconds * rate) / RestingAndReference::n; }
} // namespace

// A synthesiser at rest skips its silent blocks: from its preparation, where nothing has sounded,
// and again once a chord's tail has stayed below what can be heard. Everything it renders, at rest,
// then for a chord and its tail up to the rest, is bit for bit what the reference renders; in stereo
// and in mono. Notes held at a volume too low to hear keep it from resting: they go on, and are
// heard as they are when the volume rises.
TEST (BuiltInSynthBlocks, ARestChangesNothingHeardLater)
{
    const juce::ScopedNoDenormals noDenormals; // as the processor renders

    for (const int channels : { 2, 1 })
    {
        RestingAndReference pair (channels);
        int blocks = 0;

        for (; ! pair.resting.isAtRest() && blocks < 200; ++blocks)
        {
            ASSERT_FALSE (pair.block ({})) << channels;
            ASSERT_TRUE (pair.sameOutput()) << channels;
        }

        ASSERT_TRUE (pair.resting.isAtRest()) << channels;
        EXPECT_LE (blocks, blocksPerSecond (BuiltInSynth::quietSeconds) + 1);

        for (int i = 0; i < 100; ++i)
        {
            ASSERT_TRUE (pair.block ({})) << channels;
            ASSERT_TRUE (pair.sameOutput()) << channels;
        }

        ASSERT_FALSE (pair.block (chord (true))) << channels;
        ASSERT_TRUE (pair.sameOutput()) << channels;

        for (int i = 0; i < 40; ++i)
        {
            ASSERT_FALSE (pair.block ({})) << channels << " block " << i;
            ASSERT_TRUE (pair.sameOutput()) << channels << " block " << i;
        }

        ASSERT_FALSE (pair.block (chord (false))) << channels;

        for (int i = 0; ! pair.resting.isAtRest(); ++i)
        {
            ASSERT_LT (i, blocksPerSecond (30.0)) << channels;
            ASSERT_FALSE (pair.block ({})) << channels;
            ASSERT_TRUE (pair.sameOutput()) << channels << " tail block " << i;
        }

        const float inaudible = 1.0e-7f;
        ASSERT_FALSE (pair.block (chord (true), InstrumentId::warmPad, inaudible)) << channels;

        for (int i = 0; i < blocksPerSecond (2.0); ++i)
        {
            ASSERT_FALSE (pair.block ({}, InstrumentId::warmPad, inaudible)) << channels << " held block " << i;
            ASSERT_LT (pair.resting.peakLevel, minus100dB);
        }

        pair.block ({}); // the same notes as the reference's, but for the faint tail the rest cut
        EXPECT_LT (pair.largestDifference(), minus100dB) << channels;
        EXPECT_GT (pair.resting.peakLevel, 0.01f) << channels;
        EXPECT_FALSE (pair.reference.isAtRest()) << channels;
    }
}

// After a chord held for a second and released, every instrument comes to rest within the time its
// release and its tails take to fall below -100 dBFS, plus quietSeconds; the piano too, whose reverb
// tail stays near -115 dBFS for minutes. Up to the rest its output is the reference's, bit for bit,
// and the last block that was not silence lies below -100 dBFS; at rest it skips its blocks, which
// give +0, while the reference's tail (what the rest cut) stays below -100 dBFS. A later chord wakes
// it, differing from the reference by less than that.
TEST (BuiltInSynthBlocks, EveryInstrumentRestsOnceItsTailIsInaudible)
{
    const juce::ScopedNoDenormals noDenormals;
    ASSERT_FALSE (getPianoSamples().empty());

    // Seconds from the note-off to the rest: the release (held 1 s, a lengthened release is 1.1 s),
    // the tails down to -100 dBFS (the feedback delays lose 9 dB a pass; the piano and the organ feed
    // them little or nothing), then quietSeconds.
    struct Case { int instrument; double seconds; };
    const Case cases[] {
        { InstrumentId::warmPad, 6.5 }, { InstrumentId::softSaw, 6.5 }, { InstrumentId::pureSine, 6.0 },
        { InstrumentId::triangle, 6.0 }, { InstrumentId::piano, 3.5 },   { InstrumentId::ePiano, 6.0 },
        { InstrumentId::organ, 5.0 },   { InstrumentId::strings, 6.5 },  { InstrumentId::pluck, 5.0 },
        { InstrumentId::bells, 6.0 },
    };
    float largestCut = 0.0f;

    for (const auto& [instrument, seconds] : cases)
    {
        for (const int channels : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << "instrument " << instrument << ", channels " << channels);
            RestingAndReference pair (channels);
            pair.block (chord (true), instrument);

            for (int i = 0; i < blocksPerSecond (1.0); ++i)
                pair.block ({}, instrument);

            pair.block (chord (false), instrument);
            int tailBlocks = 0, lastAudible = -1;
            float lastSound = 0.0f;

            for (; ! pair.resting.isAtRest() && tailBlocks < blocksPerSecond (30.0); ++tailBlocks)
            {
                ASSERT_FALSE (pair.block ({}, instrument));
                ASSERT_TRUE (pair.sameOutput()) << "tail block " << tailBlocks;

                if (pair.resting.peakLevel > 0.0f)
                    lastSound = pair.resting.peakLevel;

                if (pair.resting.peakLevel >= BuiltInSynth::quietPeak)
                    lastAudible = tailBlocks;
            }

            ASSERT_TRUE (pair.resting.isAtRest());
            EXPECT_LE (tailBlocks, blocksPerSecond (seconds));
            const int quietBlocks = (int) std::ceil (BuiltInSynth::quietSeconds * rate / RestingAndReference::n);
            EXPECT_EQ (tailBlocks - 1 - lastAudible, quietBlocks); // rests as soon as the tail is quiet long enough
            EXPECT_GT (lastSound, 0.0f); // the tail had not died away by itself
            EXPECT_LT (lastSound, minus100dB);

            float cut = 0.0f;

            for (int i = 0; i < blocksPerSecond (5.0); ++i)
            {
                ASSERT_TRUE (pair.block ({}, instrument)) << "block " << i << " at rest";
                ASSERT_TRUE (pair.restingGivesPlusZeros()) << "block " << i << " at rest";
                cut = std::max (cut, pair.reference.peakLevel);
            }

            EXPECT_LT (cut, minus100dB);
            largestCut = std::max (largestCut, cut);

            ASSERT_FALSE (pair.block (chord (true), instrument));
            EXPECT_FALSE (pair.resting.isAtRest());
            float difference = pair.largestDifference();

            for (int i = 0; i < blocksPerSecond (0.5); ++i)
            {
                pair.block ({}, instrument);
                difference = std::max (difference, pair.largestDifference());
            }

            EXPECT_LT (difference, minus100dB);
            EXPECT_GT (pair.resting.peakLevel, 0.01f);
        }
    }

    RecordProperty ("largestCutDbfs", juce::String (juce::Decibels::gainToDecibels (largestCut, -200.0f), 1).toStdString());
}
