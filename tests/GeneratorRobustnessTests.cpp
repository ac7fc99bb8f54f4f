/*
 * Drives the generator through GeneratorHarness with host input it must survive: zero, negative,
 * non-finite and extreme tempos, bad or missing positions, extreme sample rates and block sizes, a
 * tiny free interval at a fast internal tempo, a tempo that makes thousands of events due per
 * block, and long sessions of random changes. useBusySettings gives a steady note stream so lost
 * notes show, runChecked feeds every produced event through a MidiStreamChecker and counts
 * note-ons, and expectCleanEnd stops host and transport, runs one more block and then requires no
 * sounding note, no held note and no recorded fault. Every test builds its own harness, so no
 * state carries from one case to the next.
 */
#include "engine/Timing.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Values handed to the play head as tempo or position.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A steady stream: sixteenth notes from Vazad A, no rests, no sweep.
void useBusySettings (GeneratorHarness& h)
{
    h.processor.random.setSeed (7);
    h.useSteadySyncTiming (6.0f, 7.0f); // 1/16 (a quarter beat) and 1/32
    h.setScale ('a', { 0, 4, 7 }, {}, 3, 4);
}

// Runs blocks and feeds every message to the checker; returns the note-ons.
int runChecked (GeneratorHarness& h, MidiStreamChecker& checker, int blocks, int numSamples = -1)
{
    int ons = 0;

    for (int i = 0; i < blocks; ++i)
    {
        // A negative numSamples means the harness's own block size; the checker is told the same
        // length so event times are measured against the block that actually ran.
        const auto events = h.runBlock (numSamples);
        checker.feed (events, numSamples < 0 ? h.blockSize : numSamples);
        ons += countNoteOns (events);
    }

    return ons;
}

// After a stop nothing may sound, and nothing may have gone wrong on the way.
void expectCleanEnd (GeneratorHarness& h, MidiStreamChecker& checker, const std::string& what)
{
    // Both the host transport and the processor's own transport flag are cleared so neither keeps
    // time; the one extra block lets the processor end any note still on.
    h.stopHost();
    h.processor.transportPlaying = false;
    runChecked (h, checker, 1);
    EXPECT_EQ (checker.soundingNote, -1) << what;
    EXPECT_EQ (h.processor.heldNote, -1) << what;
    EXPECT_TRUE (checker.faults.empty()) << what << ": " << checker.faults.front();
}

TEST (GeneratorRobustness, BadHostTempos)
{
    struct Case
    {
        const char* name;
        double bpm;
        bool plays; // notes come while the bad tempo lasts
    };

    // A tempo that is not finite counts as not given: the internal tempo takes over. A tempo not
    // above 0 stops the timeline.
    const Case cases[] = {
        { "zero", 0.0, false },      { "negative", -120.0, false },    { "NaN", nan, true },
        { "infinite", inf, true },   { "minus infinite", -inf, true }, { "1e9", 1.0e9, true },
        { "tiny", 1.0e-300, true },
    };

    for (const auto& c : cases)
    {
        GeneratorHarness h;
        useBusySettings (h);
        MidiStreamChecker checker;

        h.startHost (120.0, 0.0);
        runChecked (h, checker, 10);

        // The position still moves at 120 BPM; only the tempo the host reports is bad.
        const double start = *h.playHead.info.getPpqPosition();
        h.playHead.info.setBpm (c.bpm);
        int during = 0;

        for (int i = 0; i < 100; ++i)
        {
            // At 48 kHz and 120 BPM, 512 samples are 512 × 2 / 48000 = 512 / 24000 ≈ 0.0213 beats,
            // so the position advances as if the tempo were normal.
            h.playHead.info.setPpqPosition (start + i * 512.0 / 24000.0);
            during += runChecked (h, checker, 1);
        }

        EXPECT_EQ (during > 0, c.plays) << c.name;
        // A bad tempo must not leave a non-finite value behind in the scheduler or the morph
        // display, or later blocks would inherit it.
        EXPECT_TRUE (std::isfinite (h.processor.nextEventBeat)) << c.name;
        EXPECT_TRUE (std::isfinite (h.processor.liveMorphPercent.load())) << c.name;

        h.playHead.info.setBpm (120.0);
        EXPECT_GT (runChecked (h, checker, 100), 0) << c.name << ": back to normal afterwards";
        expectCleanEnd (h, checker, c.name);
    }
}

TEST (GeneratorRobustness, NonFiniteTempoFallsBackToTheInternalTempo)
{
    GeneratorHarness h;
    useBusySettings (h);
    h.set ("internalTempo", 60.0f);
    h.startHost (nan, 0.0);
    h.runBlock();
    // With a NaN host tempo the internal tempo of 60 is the one recorded.
    EXPECT_EQ (h.processor.lastBpm, 60.0);
}

TEST (GeneratorRobustness, BadHostPositions)
{
    struct Case
    {
        const char* name;
        double beat;
        double expectedStart; // beat of the first block
        bool plays;
    };

    // A position that is not finite counts as not given: the block starts at beat 0. Beyond the
    // resolution of a double a block has no length, and nothing plays.
    const Case cases[] = {
        { "negative", -100.0, -100.0, true },  { "NaN", nan, 0.0, true },
        { "infinite", inf, 0.0, true },        { "minus infinite", -inf, 0.0, true },
        { "far", 1.0e12, 1.0e12, true },       { "beyond resolution", 1.0e300, 1.0e300, false },
    };

    for (const auto& c : cases)
    {
        GeneratorHarness h;
        useBusySettings (h);
        MidiStreamChecker checker;

        h.startHost (120.0, c.beat);
        const auto first = h.runBlock();
        checker.feed (first, h.blockSize);
        // currentBeat reports where the first block started: the given beat when finite, else 0.
        EXPECT_EQ (h.processor.currentBeat.load(), c.expectedStart) << c.name;
        // Asserted, so front() below is never read from an empty result.
        ASSERT_EQ (first.empty(), ! c.plays) << c.name;

        if (c.plays)
        {
            // With the busy settings a note is expected right at the first sample of the first
            // block.
            EXPECT_EQ (first.front().sample, 0) << c.name;
        }

        runChecked (h, checker, 200);
        EXPECT_TRUE (std::isfinite (h.processor.nextEventBeat)) << c.name;

        // Back to a sane position: playing resumes.
        h.playHead.info.setPpqPosition (10.0);
        EXPECT_GT (runChecked (h, checker, 200), 0) << c.name;
        expectCleanEnd (h, checker, c.name);
    }

    // No position at all means not playing.
    GeneratorHarness h;
    useBusySettings (h);
    h.startHost();
    h.playHead.hasPosition = false;
    EXPECT_TRUE (h.runBlocks (20).empty());
    EXPECT_FALSE (h.processor.isPlaying.load());
}

TEST (GeneratorRobustness, SampleRatesAndBlockSizes)
{
    for (const double rate : { 8000.0, 44100.0, 96000.0, 384000.0 })
    {
        for (const int size : { 1, 16384 })
        {
            GeneratorHarness h (juce::AudioProcessor::wrapperType_Undefined, rate, size);
            useBusySettings (h);
            MidiStreamChecker checker;
            h.startHost (120.0, 0.0);

            // About two seconds: four beats, sixteen sixteenths.
            const int blocks = (int) std::ceil (2.0 * rate / size);
            // At 120 BPM a second is two beats, so blocks × size / rate × 2 gives the beats run;
            // at 44100 Hz and 16384 samples, blocks = ceil(88200 / 16384) = 6 and beats ≈ 4.458,
            // so about ceil(17.83) = 18 sixteenths are expected, within one.
            const double beats = blocks * (double) size / rate * 2.0;
            const int ons = runChecked (h, checker, blocks, size);
            EXPECT_NEAR (ons, std::ceil (beats * 4.0), 1) << rate << " Hz, " << size << " samples";
            expectCleanEnd (h, checker, std::to_string (rate) + " Hz");
        }
    }
}

TEST (GeneratorRobustness, TinyFreeIntervalAtTopTempo)
{
    GeneratorHarness h (juce::AudioProcessor::wrapperType_Undefined, 8000.0, 16384);
    useBusySettings (h);
    // Tempo source 1 makes the generator follow the internal tempo set just below instead of the
    // host.
    h.set ("tempoSource", 1.0f);
    h.set ("internalTempo", 300.0f);
    h.set ("intervalMode", timingFree);
    h.set ("intervalFree", 0.01f);
    h.set ("lengthMode", timingFree);
    h.set ("lengthFree", 0.01f);
    h.startHost();

    MidiStreamChecker checker;
    // 10 × 16384 / 8000 = 20.48 s at 100 notes a second gives about 2048 note-ons.
    const int ons = runChecked (h, checker, 10, 16384); // 20.48 s
    EXPECT_NEAR (ons, 2048, 12); // a hundred notes a second
    expectCleanEnd (h, checker, "0.01 s at 300 BPM");
}

TEST (GeneratorRobustness, PassesPerBlockAreBounded)
{
    GeneratorHarness h;
    useBusySettings (h);
    h.set ("intervalSync", 9.0f); // 1/128
    h.set ("lengthSync", 9.0f);
    // At 1/128, a thirty-second of a beat, roughly 178 × 32 ≈ 5700 events fall due in every block;
    // the checks below hold each block within one of the processor's pass bound either way.
    h.startHost (1.0e6, 0.0); // 178 beats per block: thousands of events due in each

    MidiStreamChecker checker;

    for (int block = 0; block < 6; ++block)
    {
        const auto events = h.runBlock();
        checker.feed (events, h.blockSize);
        EXPECT_LE ((int) events.size(), QuorAudioProcessor::maxEventPassesPerBlock + 1);
        EXPECT_GE ((int) events.size(), QuorAudioProcessor::maxEventPassesPerBlock - 1);
    }

    expectCleanEnd (h, checker, "bounded");
}

// Parameters, transport, tempo, requests and incoming controllers change at random between blocks.
void runRandomSession (juce::AudioProcessor::WrapperType type, juce::int64 seed)
{
    GeneratorHarness h (type);
    h.processor.random.setSeed (seed);
    // A separate generator, seeded from the session seed, chooses the changes, so each session
    // repeats exactly and its choices stay apart from the processor's own draws.
    juce::Random chance (seed * 31 + 1);
    MidiStreamChecker checker;
    auto& parameters = h.processor.getParameters();
    double bpm = 120.0;

    h.startHost (bpm, 0.0);
    h.processor.transportPlaying = true;

    for (int block = 0; block < 4000; ++block)
    {
        if (chance.nextInt (8) == 0)
        {
            // Any parameter, at any normalised value, roughly one block in eight.
            auto* parameter = parameters[chance.nextInt (parameters.size())];
            parameter->setValueNotifyingHost (chance.nextFloat());
        }

        // Keep the interesting switches busy.
        if (chance.nextInt (40) == 0)
            h.set ("freeze", chance.nextBool() ? 1.0f : 0.0f);
        if (chance.nextInt (40) == 0)
            h.set ("autoSweep", chance.nextBool() ? 1.0f : 0.0f);
        if (chance.nextInt (60) == 0)
            h.set ("intervalMode", (float) chance.nextInt (3));

        // Only 11 of the 60 outcomes act, so most blocks run with the transport as it was.
        switch (chance.nextInt (60))
        {
            case 0: h.playHead.info.setIsPlaying (! h.playHead.info.getIsPlaying()); break;
            case 1: h.processor.transportPlaying = ! h.processor.transportPlaying.load(); break;
            case 2: h.playHead.info.setPpqPosition (chance.nextDouble() * 1000.0 - 100.0); break;
            case 3: bpm = 20.0 + chance.nextDouble() * 400.0; h.playHead.info.setBpm (bpm); break;
            case 4: h.processor.panicRequested = true; break;
            case 5: h.processor.seekPercent = chance.nextFloat() * 100.0f; break;
            case 6: h.processor.midiLearnArmed = true; break;
            case 7: h.processor.presetLoaded = true; break;
            case 8:
            {
                // Tempos the generator must survive: zero, negative, NaN, infinite and very large.
                const double bad[] { 0.0, -50.0, nan, inf, 1.0e9 };
                h.playHead.info.setBpm (bad[chance.nextInt (5)]);
                break;
            }
            case 9: h.playHead.info.setPpqPosition (chance.nextBool() ? nan : -inf); break;
            // A sane tempo and position together, so a session stuck on bad host values recovers.
            case 10: h.playHead.info.setBpm (bpm); h.playHead.info.setPpqPosition (chance.nextDouble() * 100.0); break;
            default: break;
        }

        juce::MidiBuffer incoming;

        if (chance.nextInt (10) == 0)
            incoming.addEvent (juce::MidiMessage::controllerEvent (1 + chance.nextInt (16), chance.nextInt (4), chance.nextInt (128)), 0);

        if (chance.nextInt (20) == 0)
            incoming.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);

        // One block in six is 1 to 4 samples long, the rest 16 to 2063, to test both tiny and
        // large blocks.
        const int numSamples = chance.nextInt (6) == 0 ? 1 + chance.nextInt (4) : 16 + chance.nextInt (2048);
        const auto events = h.runBlock (numSamples, incoming);
        checker.feed (events, numSamples);

        // Asserted, so the first fault ends the session and the seed and block needed to replay it
        // are reported.
        ASSERT_TRUE (checker.faults.empty()) << "seed " << seed << ", block " << block << ": " << checker.faults.front();
    }

    // More than 20 note-ons over 4000 blocks, so a session that went silent does not pass.
    EXPECT_GT (checker.noteOns, 20) << "seed " << seed;
    expectCleanEnd (h, checker, "seed " + std::to_string (seed));
}

TEST (GeneratorRobustness, LongRandomSessionsInAHost)
{
    for (juce::int64 seed = 1; seed <= 6; ++seed)
        runRandomSession (juce::AudioProcessor::wrapperType_VST3, seed);
}

TEST (GeneratorRobustness, LongRandomSessionsStandalone)
{
    for (juce::int64 seed = 11; seed <= 14; ++seed)
        runRandomSession (juce::AudioProcessor::wrapperType_Standalone, seed);
}
} // namespace
