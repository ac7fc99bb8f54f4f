/*
 * Tests BuiltInSynth voices: equal-temperament pitch, velocity curves, release times, amplitude
 * envelopes, the Pluck string's burst, tuning and decay, and agreement of the block renderers with
 * the per-sample formulas in VoiceReference.h. Each test prepares a synth at a rate, starts a
 * voice with startVoice, may release it with releaseVoice, and renders it with
 * renderVoiceOscillator or renderVoice. Several tests copy a started SynthVoice and step the two
 * copies side by side, one through the block renderer and one through reference code, comparing
 * every sample. Piano tests call getPianoSamples first so that the embedded bank is decoded before
 * any voice needs it.
 */
#include "PitchMeasurement.h"
#include "VoiceReference.h"

#include "instruments/BuiltInSynth.h"
#include "instruments/PianoSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
struct PreparedSynth
{
    // Prepares the synth at the given rate before any test uses its voices.
    explicit PreparedSynth (double rate = 48000.0) { synth.prepareSynth (rate); }
    BuiltInSynth synth;
};

// The largest difference between the block renderer and the direct formulas over `seconds`, rendered in
// uneven block lengths, with the note released at `releaseAt`.
float maxDeviationFromFormulas (int instrument, int note, float velocity, double seconds, double releaseAt)
{
    constexpr double rate = 48000.0;
    PreparedSynth prepared (rate);
    auto& synth = prepared.synth;
    // A copy, not a reference, so that this voice and direct below advance independently.
    SynthVoice voice = synth.voices[0];
    startVoice (synth, voice, note, velocity, instrument);
    // Copied right after the start, so both begin from the same state.
    SynthVoice direct = voice;

    const int total = static_cast<int> (seconds * rate);
    const int releaseSample = static_cast<int> (releaseAt * rate);
    // Uneven lengths, from 1 up to the 1000-sample block, put block boundaries at many phases.
    constexpr std::array<int, 7> lengths { 1, 7, 256, 300, 512, 1000, 33 };
    std::vector<float> block (1000);
    float worst = 0.0f;

    for (int position = 0, i = 0; position < total; ++i)
    {
        if (position == releaseSample)
        {
            // Both voices get the same held time before release, because some instruments derive
            // their release length from it.
            voice.heldSamples = direct.heldSamples = position;
            releaseVoice (synth, voice);
            releaseVoice (synth, direct);
        }

        // The last block is cut to the samples that remain.
        int length = std::min (lengths[(size_t) i % lengths.size()], total - position);
        // Blocks before the release end exactly at releaseSample, so the release check above fires
        // on a block boundary.
        if (position < releaseSample)
            length = std::min (length, releaseSample - position);

        renderVoiceOscillator (voice, block.data(), length);

        for (int k = 0; k < length; ++k)
            worst = std::max (worst, std::abs (block[(size_t) k] - reference::oscillator (direct, rate)));

        position += length;
    }

    return worst;
}
} // namespace

TEST (SynthVoice, FrequencyFollowsEqualTemperament)
{
    PreparedSynth prepared;
    auto& voice = prepared.synth.voices[0];

    // Note 69 is 440 Hz; note 60 is 440 · 2^(-9/12) ≈ 261.6256 Hz.
    startVoice (prepared.synth, voice, 69, 1.0f, InstrumentId::pureSine);
    EXPECT_DOUBLE_EQ (voice.frequency, 440.0);
    startVoice (prepared.synth, voice, 60, 1.0f, InstrumentId::pureSine);
    EXPECT_NEAR (voice.frequency, 261.6256, 1e-4);
}

TEST (SynthVoice, VelocityCurves)
{
    // Full velocity gives unity gain for ids 0 to 9.
    for (int id = 0; id < 10; ++id)
        EXPECT_FLOAT_EQ (velocityGainFor (id, 1.0f), 1.0f) << id;

    EXPECT_NEAR (velocityGainFor (InstrumentId::piano, 1.0f / 127.0f), 0.0813f, 5e-5f);
    EXPECT_NEAR (velocityGainFor (InstrumentId::warmPad, 1.0f / 127.0f), 0.0602f, 5e-5f);
    EXPECT_NEAR (velocityGainFor (InstrumentId::bells, 1.0f / 127.0f), 0.0602f, 5e-5f);
    // For example, 0.5^1.7 ≈ 0.3078, so the gain is about 0.06 + 0.94 · 0.3078 ≈ 0.349.
    EXPECT_NEAR (velocityGainFor (InstrumentId::ePiano, 0.5f), 0.06f + 0.94f * std::pow (0.5f, 1.7f), 1e-6f);
}

TEST (SynthVoice, ReleaseLengthensWithHeldTimeWhereTheInstrumentAsks)
{
    struct Case { int instrument; double heldSeconds; float release; };
    // Held time lengthens the release for some instruments (warmPad: 0.5 s gives 0.9, 3 s gives
    // 2.6), while organ, piano, pluck and bells keep fixed releases. The unknown id 42 still gets
    // a release.
    const Case cases[] = {
        { InstrumentId::warmPad, 3.0, 2.6f },  { InstrumentId::warmPad, 0.5, 0.9f },
        { InstrumentId::strings, 1.0, 1.1f },  { InstrumentId::organ, 10.0, 0.09f },
        { InstrumentId::piano, 10.0, 0.18f },  { InstrumentId::pluck, 10.0, 0.25f },
        { InstrumentId::bells, 10.0, 0.35f },  { InstrumentId::softSaw, 0.1, 0.45f },
        { InstrumentId::ePiano, 2.0, 2.2f },   { 42, 1.0, 1.1f }, { 42, 0.0, 0.35f },
    };

    for (const auto& c : cases)
    {
        PreparedSynth prepared;
        auto& voice = prepared.synth.voices[0];
        startVoice (prepared.synth, voice, 60, 0.8f, c.instrument);
        voice.heldSamples = static_cast<int> (c.heldSeconds * 48000.0);
        releaseVoice (prepared.synth, voice);

        EXPECT_NEAR (voice.ampEnvelope.getParameters().release, c.release, 1e-5f) << c.instrument << " " << c.heldSeconds;
        // Release clears the note to -1 while the envelope keeps running its release stage.
        EXPECT_EQ (voice.note, -1);
        EXPECT_TRUE (voice.ampEnvelope.isActive());
    }
}

TEST (SynthVoice, SawPartialsStayBelowAThirdOfTheRate)
{
    // A third of 44100 is 14700. At 2000 Hz, 7 partials reach 14000 and 8 would reach 16000. At
    // 4000 and 12000 Hz the count stays at 3 even though those exceed the limit. At 440 Hz and 1
    // Hz it is capped at 9.
    EXPECT_EQ (sawPartialCount (440.0, 44100.0), 9);
    EXPECT_EQ (sawPartialCount (2000.0, 44100.0), 7);
    EXPECT_EQ (sawPartialCount (4000.0, 44100.0), 3);
    EXPECT_EQ (sawPartialCount (12000.0, 44100.0), 3);
    EXPECT_EQ (sawPartialCount (1.0, 44100.0), 9);
}

TEST (SynthVoice, EnvelopesOfBellsAndEPiano)
{
    PreparedSynth prepared;
    auto& voice = prepared.synth.voices[0];

    // Restarts the voice on each call and returns the envelope level after seconds · 48000
    // samples.
    const auto levelAfter = [&] (int instrument, double seconds)
    {
        startVoice (prepared.synth, voice, 60, 1.0f, instrument);
        float level = 0.0f;
        for (int i = 0; i < static_cast<int> (seconds * 48000.0); ++i)
            level = voice.ampEnvelope.getNextSample();
        return level;
    };

    EXPECT_GT (levelAfter (InstrumentId::bells, 1.75), 0.4f);
    // Re-prepares the synth so each measurement starts from a freshly prepared synth.
    prepared.synth.prepareSynth (48000.0);
    EXPECT_NEAR (levelAfter (InstrumentId::bells, 3.51), 0.0f, 1e-6f);
    EXPECT_TRUE (voice.ampEnvelope.isActive()); // held at sustain 0 until released
    prepared.synth.prepareSynth (48000.0);
    // By 1.21 s the ePiano has settled at its sustain level of 0.35.
    EXPECT_NEAR (levelAfter (InstrumentId::ePiano, 1.21), 0.35f, 1e-6f);
}

TEST (SynthVoice, StolenVoiceReentersItsAttackFromItsLevel)
{
    PreparedSynth prepared;
    auto& voice = prepared.synth.voices[0];
    startVoice (prepared.synth, voice, 60, 1.0f, InstrumentId::warmPad);
    float level = 0.0f;
    for (int i = 0; i < 48000; ++i)
        level = voice.ampEnvelope.getNextSample();
    // After one second the warmPad sits at its 0.8 sustain.
    ASSERT_FLOAT_EQ (level, 0.8f);

    startVoice (prepared.synth, voice, 72, 1.0f, InstrumentId::strings);
    const float next = voice.ampEnvelope.getNextSample();
    // The strings attack of 0.28 s climbs 1 / 13440 per sample, so the next value is 0.8 +
    // 1/13440. A restart from zero would instead give about 1/13440.
    EXPECT_NEAR (next, level + 1.0f / (0.28f * 48000.0f), 1e-6f);
}

TEST (SynthVoice, PluckStartsFromTheSameNoiseBurstForTheSameNoteAndVelocity)
{
    PreparedSynth prepared;
    auto& synth = prepared.synth;
    auto& voice = synth.voices[0];

    for (const auto& [note, velocity] : { std::pair { 69, 100 }, { 40, 9 }, { 90, 127 }, { 21, 1 } })
    {
        const float v = static_cast<float> (velocity) / 127.0f;
        startVoice (synth, voice, note, v, InstrumentId::pluck);
        // The loop length is the truncated period: for note 69 at 48 kHz, 48000 / 440 ≈ 109.09
        // gives 109.
        ASSERT_EQ (voice.karplusLength, static_cast<int> (48000.0 / voice.frequency));
        const std::vector<float> first (voice.karplusBuffer.begin(), voice.karplusBuffer.begin() + voice.karplusLength);

        EXPECT_EQ (first, reference::pluckBurst (note, v, voice.karplusLength)) << note;
        // The feedback falls by 60 dB (0.001) over frequency · T loop passes. For note 69, T = 750
        // / 440 + 0.6 ≈ 2.30 s, about 1014 passes.
        EXPECT_NEAR (voice.karplusFeedback,
                     std::pow (0.001, 1.0 / (voice.frequency * std::clamp (750.0 / voice.frequency + 0.6, 0.8, 3.0))), 1e-7);

        std::vector<float> scratch (4800);
        // Playing the string for 0.1 s alters its buffer, so the restart below must refill it with
        // the same burst rather than keep the old contents.
        renderVoiceOscillator (voice, scratch.data(), 4800);
        startVoice (synth, voice, note, v, InstrumentId::pluck);
        EXPECT_TRUE (std::equal (first.begin(), first.end(), voice.karplusBuffer.begin())) << note;
    }

    // A period of one sample or less loops over two samples.
    synth.prepareSynth (8000.0);
    startVoice (synth, voice, 127, 1.0f, InstrumentId::pluck);
    // At 8000 Hz, note 127 (about 12544 Hz) has a period of about 0.64 samples, yet the loop keeps
    // 2 samples.
    EXPECT_EQ (voice.karplusLength, 2);
}

// A held Pluck note's raw string output from the start, `seconds` long.
std::vector<float> pluckString (double rate, int note, double seconds)
{
    PreparedSynth prepared (rate);
    auto& voice = prepared.synth.voices[0];
    // Velocity 100 on the MIDI scale.
    startVoice (prepared.synth, voice, note, 100.0f / 127.0f, InstrumentId::pluck);
    std::vector<float> out (static_cast<size_t> (seconds * rate));
    renderVoiceOscillator (voice, out.data(), static_cast<int> (out.size()));
    return out;
}

// Its loop repeats every sampleRate / frequency samples, fractions included: every note in tune.
TEST (SynthVoice, PluckPlaysInTuneOverTheKeyboard)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int note = 36; note <= 108; ++note)
        {
            const double expected = 440.0 * std::pow (2.0, (note - 69) / 12.0);
            const double period = rate / expected;
            // The measured stretch covers at least 16 periods and at least 2048 samples.
            const auto length = static_cast<size_t> (std::max (16.0 * period, 2048.0));
            // Two extra periods are rendered, and only the last `length` samples are measured, so
            // the opening periods are left out.
            const auto string = pluckString (rate, note, (2.0 * period + static_cast<double> (length)) / rate);
            const std::vector<float> steady (string.end() - static_cast<long> (length), string.end());

            // Cents are 1200 · log2 of the measured-to-expected ratio; 5 cents is allowed.
            const double cents = 1200.0 * std::log2 (measurePitchOverPeriods (steady, rate, expected) / expected);
            EXPECT_NEAR (cents, 0.0, 5.0) << "note " << note << " at " << rate << " Hz";
        }
    }
}

// The string falls by 60 dB over T = clamp (750 / f + 0.6, 0.8, 3) seconds: the rate of the fall is
// fitted to its level in whole periods between a tenth of T and T, where the averaging loss of
// these notes is small.
TEST (SynthVoice, PluckDecaysOverItsSpecifiedTime)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int note : { 36, 45, 52, 60, 67, 72 })
        {
            const double frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
            // For example, note 60 gives 750 / 261.63 + 0.6 ≈ 3.47, clamped to 3 s, and note 72
            // gives about 2.03 s.
            const double seconds = std::clamp (750.0 / frequency + 0.6, 0.8, 3.0);
            const auto string = pluckString (rate, note, seconds);
            // The window holds a whole number of periods spanning at least 20 ms. For note 45 at
            // 48 kHz, ceil(2.2) = 3 periods, and 3 · 48000 / 110 ≈ 1309 samples.
            const auto window = static_cast<size_t> (std::round (std::ceil (0.02 * frequency) * rate / frequency));

            double sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0, count = 0.0;

            for (size_t start = static_cast<size_t> (0.1 * seconds * rate); start + window <= string.size(); start += window)
            {
                double energy = 0.0;
                for (size_t i = start; i < start + window; ++i)
                    energy += (double) string[i] * string[i];

                const double t = (static_cast<double> (start) + 0.5 * static_cast<double> (window)) / rate;
                // Mean power of the window, in dB, placed at the window's centre time t.
                const double level = 10.0 * std::log10 (energy / static_cast<double> (window));
                sumT += t;
                sumL += level;
                sumTT += t * t;
                sumTL += t * level;
                count += 1.0;
            }

            // Least-squares slope of level against time.
            const double slope = (count * sumTL - sumT * sumL) / (count * sumTT - sumT * sumT); // dB per second
            // -60 / slope is the measured time to fall 60 dB; it must come within 15% of T.
            EXPECT_NEAR (-60.0 / slope / seconds, 1.0, 0.15) << "note " << note << " at " << rate << " Hz";
        }
    }
}

// The block renderer against the direct formulas, per instrument, over seconds of low, middle and high
// notes: the high ones wrap their phases many times, note 69 twice.
TEST (SynthVoice, BlockOscillatorsMatchTheDirectFormulas)
{
    // Decodes the embedded piano bank before any piano voice starts.
    getPianoSamples();

    for (int instrument : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12 })
    {
        for (int note : { 33, 69, 100, 120 })
        {
            // Five seconds with the release at 3 s compares attack, sustain and release.
            const float worst = maxDeviationFromFormulas (instrument, note, 0.8f, 5.0, 3.0);
            EXPECT_LT (worst, 1e-4f) << "instrument " << instrument << " note " << note;
        }
    }

    // Twelve-second runs check that long held notes stay in step with the formulas.
    EXPECT_LT (maxDeviationFromFormulas (InstrumentId::ePiano, 57, 0.3f, 12.0, 11.0), 1e-4f);
    EXPECT_LT (maxDeviationFromFormulas (InstrumentId::bells, 45, 1.0f, 12.0, 11.0), 1e-4f);
}

// renderVoice adds, bit for bit, what its definition gives: the raw oscillator, times the amplitude
// envelope, times the gain, onto dry and (times the send level) onto send. Every instrument, through
// its attack, its held sustain (which renders straight onto the buses) and its release, in uneven
// lengths, onto buses that already hold other voices.
TEST (SynthVoice, RenderVoiceAddsTheOscillatorTimesItsEnvelopeAndGain)
{
    getPianoSamples();
    constexpr double rate = 48000.0;
    constexpr float gain = 0.7f, sendLevel = 0.35f;
    constexpr std::array<int, 6> lengths { 32, 7, 256, 300, 1, 513 };

    for (int instrument = 0; instrument <= InstrumentId::bells; ++instrument)
    {
        PreparedSynth prepared (rate);
        SynthVoice rendered = prepared.synth.voices[0];
        startVoice (prepared.synth, rendered, 52, 0.9f, instrument);
        SynthVoice defined = rendered;
        std::vector<float> dry (600), send (600), expectedDry (600), expectedSend (600), raw (600);
        const int releaseAt = static_cast<int> (2.0 * rate);

        for (int position = 0, i = 0; position < static_cast<int> (3.0 * rate); ++i)
        {
            // releaseVoice sets note to -1, so this releases each voice once, on the first block
            // at or after two seconds.
            if (position >= releaseAt && rendered.note >= 0)
            {
                releaseVoice (prepared.synth, rendered);
                releaseVoice (prepared.synth, defined);
            }

            const int n = lengths[(size_t) i % lengths.size()];

            // The buses start with a sine standing in for other voices, so renderVoice must add to
            // them, not overwrite them.
            for (int k = 0; k < n; ++k)
                dry[(size_t) k] = expectedDry[(size_t) k] = send[(size_t) k] = expectedSend[(size_t) k] = 0.25f * std::sin (0.1f * (float) (position + k));

            renderVoice (rendered, dry.data(), send.data(), n, gain, sendLevel);

            const int played = renderVoiceOscillator (defined, raw.data(), n);
            // When the oscillator stops early, the envelope is applied to played + 1 samples and
            // then reset.
            defined.ampEnvelope.applyTo (raw.data(), played < n ? played + 1 : n);

            if (played < n)
                defined.ampEnvelope.reset();

            for (int k = 0; k < n; ++k)
            {
                // The memcmp checks below demand bit-identical results, so the grouping gain ·
                // velocityGain, formed before the sample multiply, is part of what is checked.
                const float value = raw[(size_t) k] * (gain * defined.velocityGain);
                expectedDry[(size_t) k] += value;
                expectedSend[(size_t) k] += value * sendLevel;
            }

            ASSERT_EQ (0, std::memcmp (dry.data(), expectedDry.data(), (size_t) n * sizeof (float)))
                << "instrument " << instrument << " at sample " << position;
            ASSERT_EQ (0, std::memcmp (send.data(), expectedSend.data(), (size_t) n * sizeof (float)))
                << "instrument " << instrument << " at sample " << position;
            position += n;
        }
    }
}

TEST (SynthVoice, PianoChoosesItsLayerByVelocityAndResamplesToItsRoot)
{
    const auto& bank = getPianoSamples();
    ASSERT_EQ (bank.size(), 66u);
    PreparedSynth prepared;
    auto& voice = prepared.synth.voices[0];

    startVoice (prepared.synth, voice, 45, 80.0f / 127.0f, InstrumentId::piano);
    // Velocity 80 selects the hard layer, whose nearest root to 45 is 47. The step is 2^(-2/12) ·
    // 44100 / 48000 ≈ 0.8909 · 0.91875 ≈ 0.8185.
    EXPECT_EQ (voice.sampleBuffer, &findPianoSample (bank, 47, true)->buffer);
    EXPECT_DOUBLE_EQ (voice.sampleIncrement, std::pow (2.0, -2.0 / 12.0) * 44100.0 / 48000.0);

    startVoice (prepared.synth, voice, 45, 79.0f / 127.0f, InstrumentId::piano);
    // Velocity 79 selects the soft layer, which has root 45 itself, so only the rate ratio 44100 /
    // 48000 remains.
    EXPECT_EQ (voice.sampleBuffer, &findPianoSample (bank, 45, false)->buffer);
    EXPECT_DOUBLE_EQ (voice.sampleIncrement, 44100.0 / 48000.0);
    EXPECT_EQ (voice.samplePosition, 0.0);
}
