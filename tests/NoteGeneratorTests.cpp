/*
 * Drives the processor's note generator block by block through GeneratorHarness, steering the
 * harness's play head, and checks both the MIDI it emits and the atomics it publishes. The fixture
 * fixes the random seed and the timing, so note-ons fall on a one-beat grid measured in multiples
 * of samplesPerBeat, and random draws can be mirrored. Tests that loop over cases call startHost
 * and then restart for each case; some end a case by stopping the host and running one more block.
 * History is read by count: eventCount grows with each note or rest played and indexes a 64-slot
 * ring modulo 64.
 */
#include "engine/Timing.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// Timings below are compared with multiples of this value, with about one sample of tolerance for
// rounding.
constexpr double samplesPerBeat = 24000.0; // 120 BPM at 48 kHz

// Known settings: one event per beat, notes half a beat long, Vazad A gives C4 E4 G4, Vazad B C#4.
class NoteGenerator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Seed 42 lets RandomDrawsComeInTheirOrder replay the processor's draws with its own
        // juce::Random seeded the same way.
        h.processor.random.setSeed (42);
        h.useSteadySyncTiming (4.0f, 5.0f); // 1/4 and 1/8
        // Notes are offset plus 12 * (octave + 2), so octave 3 to 3 gives 60, 64 and 67 here, and
        // 61 for Vazad B.
        h.setScale ('a', { 0, 4, 7 }, {}, 3, 3);
        h.setScale ('b', { 1 }, {}, 3, 3);
    }

    std::vector<GeneratedEvent> noteOns (const std::vector<GeneratedEvent>& events)
    {
        std::vector<GeneratedEvent> ons;
        std::copy_if (events.begin(), events.end(), std::back_inserter (ons), [] (const auto& e) { return e.isNoteOn(); });
        return ons;
    }

    // Ring entries written since `seen` entries, oldest first.
    std::vector<int> newRingEntries (uint32_t& seen)
    {
        std::vector<int> entries;
        // The count is read once, so entries written after this load are left for the next call.
        const uint32_t count = h.processor.eventCount.load();

        // The comparison uses != rather than <, so the loop still runs the right number of times
        // when the 32-bit count wraps past zero. Entries more than 64 writes old have already been
        // overwritten in their slot.
        for (uint32_t c = seen; c != count; ++c)
            entries.push_back (h.processor.eventRing[c % 64].load());

        // Moving the caller's counter forward makes successive calls return runs of entries that
        // do not overlap.
        seen = count;
        return entries;
    }

    void expectClean (const std::vector<GeneratedEvent>& events, int numSamples = 512)
    {
        MidiStreamChecker checker;
        checker.feed (events, numSamples);
        // The streamed message is only evaluated when the check fails, so front() is only read
        // when faults is non-empty.
        EXPECT_TRUE (checker.faults.empty()) << checker.faults.front();
    }

    // Owns the processor and the play head it reads; the tests reach generator state through
    // h.processor.
    GeneratorHarness h;
};

TEST_F (NoteGenerator, StartsAtTheFirstSampleAndPlaysTheScaleOnSchedule)
{
    // The arguments are tempo in BPM and start position in beats.
    h.startHost (120.0, 0.0);
    const auto events = h.runUntilNoteOns (40);
    const auto ons = noteOns (events);

    ASSERT_GE (ons.size(), 40u);
    // The first note-on comes at sample 0 of the first playing block, not one block later.
    EXPECT_EQ (events.front().time, 0);
    EXPECT_TRUE (events.front().isNoteOn());
    expectClean (events);

    std::set<int> notes;

    for (size_t i = 0; i < ons.size(); ++i)
    {
        notes.insert (ons[i].data1);
        // The i-th note-on falls exactly i beats after the start, within one sample.
        EXPECT_NEAR ((double) ons[i].time, i * samplesPerBeat, 1.0);
    }

    EXPECT_EQ (notes, (std::set<int> { 60, 64, 67 }));

    // Each note lasts half a beat.
    for (size_t i = 0; i + 1 < events.size(); ++i)
        if (events[i].isNoteOn())
        {
            // The length is shorter than the interval, so each note-off directly follows its own
            // note-on, with nothing in between.
            ASSERT_TRUE (events[i + 1].isNoteOff());
            EXPECT_EQ (events[i + 1].data1, events[i].data1);
            EXPECT_NEAR ((double) (events[i + 1].time - events[i].time), samplesPerBeat / 2, 1.0);
        }

    EXPECT_TRUE (h.processor.isPlaying.load());
    // Only Vazad A notes were played, and lastNoteScale reports 0 for them.
    EXPECT_EQ (h.processor.lastNoteScale.load(), 0);
}

TEST_F (NoteGenerator, MorphPositionSetsTheChanceOfVazadB)
{
    h.set ("intervalSync", 9.0f); // 1/128: many events per second
    h.set ("lengthSync", 9.0f);

    struct Case
    {
        float morph;
        int minB, maxB;
    };

    // Morph 0 never picks Vazad B and morph 100 always does. At 50, B must take 440 to 560 of 1000
    // events: about 3.8 standard deviations (sqrt (1000 * 0.25) ≈ 15.8) around the binomial mean
    // of 500.
    for (const auto& c : { Case { 0.0f, 0, 0 }, Case { 100.0f, 1000, 1000 }, Case { 50.0f, 440, 560 } })
    {
        h.set ("morphPos", c.morph);
        h.startHost (120.0, 0.0);
        h.restart();

        int fromB = 0, total = 0;
        // Counting starts from the current eventCount, so entries from earlier cases are left out.
        uint32_t seen = h.processor.eventCount.load();

        while (total < 1000)
        {
            h.runBlock (4096);

            for (const int entry : newRingEntries (seen))
            {
                // One block can write past 1000 entries; the extras are skipped so every case
                // counts exactly 1000.
                if (total == 1000)
                    break;

                // Bit 8 of an entry marks Vazad B and the low byte holds the note; 61 is Vazad B's
                // only note.
                const int side = (entry >> 8) & 1;
                EXPECT_EQ ((entry & 0xff) == 61, side == 1) << "the side bit matches the scale played";
                fromB += side;
                ++total;
            }
        }

        EXPECT_GE (fromB, c.minB) << "morph " << c.morph;
        EXPECT_LE (fromB, c.maxB) << "morph " << c.morph;
    }
}

TEST_F (NoteGenerator, RestsComeAsOftenAsEachNoteAndLastTheirLength)
{
    h.setScale ('a', { 0, 4 }, { 2 }, 3, 3); // two notes and the half-note rest (2 beats)
    h.startHost (120.0, 0.0);

    uint32_t seen = 0;
    int rests = 0, notes = 0;
    std::vector<GeneratedEvent> events;

    while (rests + notes < 900)
    {
        const auto block = h.runBlock (4096);
        events.insert (events.end(), block.begin(), block.end());

        for (const int entry : newRingEntries (seen))
        {
            // When bit 9 is set, the entry records a rest rather than a note.
            if ((entry >> 9) & 1)
            {
                EXPECT_EQ (entry, 2 | 1 << 9); // rest index 2 of Vazad A
                ++rests;
            }
            else
            {
                ++notes;
            }
        }
    }

    // The two notes and the one rest are equally likely, so rests make up about a third of the 900
    // entries.
    EXPECT_NEAR (rests / 900.0, 1.0 / 3.0, 0.05);
    expectClean (events, 4096);

    // A rest of 2 beats replaces the interval, so notes are 1 beat apart plus 2 per rest between.
    std::set<long> gaps;
    const auto ons = noteOns (events);

    for (size_t i = 1; i < ons.size(); ++i)
        gaps.insert (std::lround ((ons[i].time - ons[i - 1].time) / samplesPerBeat));

    for (const long gap : gaps)
        EXPECT_EQ (gap % 2, 1) << gap;

    // Both a plain one-beat gap and a gap with exactly one rest must actually occur, so the
    // odd-only check above is not met by chance.
    EXPECT_TRUE (gaps.count (1) && gaps.count (3));
}

TEST_F (NoteGenerator, RestDisplayAndScheduleAreExact)
{
    h.setScale ('a', {}, { 0 }, 3, 3); // rests only: 8 beats each
    h.startHost (120.0, 0.0);

    // The first block only starts the rest, and a rest emits no MIDI.
    const auto events = h.runBlock();
    EXPECT_TRUE (events.empty());
    EXPECT_EQ (h.processor.currentRest.load(), 0);
    EXPECT_EQ (h.processor.currentRestScale.load(), 0);
    // Starting at beat 0, the 8-beat rest ends at beat 8, and the next event is due at that same
    // beat.
    EXPECT_DOUBLE_EQ (h.processor.restEndBeat, 8.0);
    EXPECT_DOUBLE_EQ (h.processor.nextEventBeat, 8.0);
}

TEST_F (NoteGenerator, OctaveAndVelocityRangesBlendByTheMorphPosition)
{
    h.setScale ('a', { 0 }, {}, 1, 2, 10, 20);
    h.setScale ('b', { 0 }, {}, 6, 7, 50, 60);
    // At 50 % each range blends halfway: octaves from (1 + 6) / 2 = 3.5 to (2 + 7) / 2 = 4.5, and
    // velocities from (10 + 50) / 2 = 30 to (20 + 60) / 2 = 40.
    h.set ("morphPos", 50.0f);
    h.set ("intervalSync", 9.0f);
    h.set ("lengthSync", 9.0f);
    h.startHost (120.0, 0.0);

    std::set<int> octaves;
    int lowVelocity = 127, highVelocity = 0;

    for (const auto& e : noteOns (h.runUntilNoteOns (400)))
    {
        // The only scale offset is 0, so note / 12 - 2 recovers the octave; for example 72 / 12 -
        // 2 = 4.
        octaves.insert (e.data1 / 12 - 2);
        lowVelocity = std::min (lowVelocity, e.data2);
        highVelocity = std::max (highVelocity, e.data2);
    }

    EXPECT_EQ (octaves, (std::set<int> { 4, 5 })); // lround (3.5) .. lround (4.5)
    EXPECT_EQ (lowVelocity, 30);
    EXPECT_EQ (highVelocity, 40);
}

TEST_F (NoteGenerator, VelocityRangesAreOrderedAndStartAtOne)
{
    struct Case
    {
        int velMin, velMax, expected;
    };

    // A 0..0 range is raised to velocity 1, and the reversed range 100..50 gives 100 on every
    // note.
    for (const auto& c : { Case { 0, 0, 1 }, Case { 1, 1, 1 }, Case { 100, 50, 100 } })
    {
        h.setScale ('a', { 0 }, {}, 3, 3, c.velMin, c.velMax);
        h.startHost (120.0, 0.0);
        h.restart();

        for (const auto& e : noteOns (h.runUntilNoteOns (20)))
            EXPECT_EQ (e.data2, c.expected) << c.velMin << ".." << c.velMax;
    }
}

TEST_F (NoteGenerator, NoteOffComesBeforeTheNextNoteOnAtTheSameSample)
{
    // Length equal to the interval (a note-off pass), and longer than it (ended by the next note).
    for (const float lengthSync : { 4.0f, 3.0f })
    {
        // 4 equals the 1/4 interval, while 3 is a longer note value.
        h.set ("lengthSync", lengthSync);
        h.startHost (120.0, 0.0);
        h.restart();

        const auto events = h.runUntilNoteOns (10);
        expectClean (events);

        int pairs = 0;

        for (size_t i = 1; i < events.size(); ++i)
            if (events[i].isNoteOn())
            {
                // At the shared sample the old note's note-off must come first, so it is released
                // before the next note starts.
                ASSERT_TRUE (events[i - 1].isNoteOff());
                EXPECT_EQ (events[i - 1].time, events[i].time);
                ++pairs;
            }

        // Ten note-ons have nine followers, and each of those must be preceded by a note-off.
        EXPECT_GE (pairs, 9);
    }
}

TEST_F (NoteGenerator, NotesOutsideTheMidiRangeAreSkippedButKeepTheirPlace)
{
    h.setScale ('a', { 0 }, {}, 7, 8);
    h.set ("transpose", 12.0f); // octave 7 gives 120, octave 8 gives 132
    h.startHost (120.0, 0.0);

    const auto events = h.runBlocks (48 * 20); // about 20 beats
    const auto ons = noteOns (events);
    expectClean (events);

    ASSERT_GT (ons.size(), 3u);
    // About 20 beats would give about 20 note-ons if nothing were skipped; octave 8 is out of
    // range, so some events play nothing.
    EXPECT_LT (ons.size(), 18u);

    for (const auto& e : ons)
    {
        EXPECT_EQ (e.data1, 120);
        const double beats = e.time / samplesPerBeat;
        // Skipped events still use up their beat, so every note that sounds stays on a whole beat,
        // within 1.5 samples.
        EXPECT_NEAR (beats, std::round (beats), 1.5 / samplesPerBeat); // still on the one-beat grid
    }

    EXPECT_EQ (h.processor.eventCount.load(), (uint32_t) ons.size()); // no history for skipped notes
}

TEST_F (NoteGenerator, EmptyScaleOnlyAdvancesTheTimeline)
{
    h.setScale ('a', {}, {}, 3, 3);
    // In random interval mode the generator still has to draw an interval and schedule the next
    // event, even with no note or rest to play.
    h.set ("intervalMode", timingRandom);
    h.startHost (120.0, 0.0);

    const auto events = h.runBlock();
    EXPECT_TRUE (events.empty());
    EXPECT_EQ (h.processor.eventCount.load(), 0u);
    EXPECT_GE (h.processor.randomIntervalIndex.load(), 0);
    // randomBeats maps the drawn index to its length in beats.
    EXPECT_DOUBLE_EQ (h.processor.nextEventBeat, randomBeats (h.processor.randomIntervalIndex.load()));
}

TEST_F (NoteGenerator, RandomDrawsComeInTheirOrder)
{
    h.set ("intervalMode", timingRandom);
    h.set ("lengthMode", timingRandom);
    h.setScale ('a', { 0, 4, 7 }, {}, 2, 5, 20, 90);
    h.startHost (120.0, 0.0);

    juce::Random mirror (42);
    const auto events = h.runBlock();
    const auto ons = noteOns (events);
    ASSERT_EQ (ons.size(), 1u);

    // scale choice, index, octave, interval, velocity, length
    EXPECT_LT (mirror.nextDouble(), 1.0);
    // Each mirror call must match the processor's draw in kind and order, or every later value
    // drifts apart.
    const int scaleNotes[] { 0, 4, 7 };
    const int index = mirror.nextInt (3);
    // The octave range 2..5 has four values, so the draw is nextInt (4) plus 2; the velocity range
    // 20..90 has 71 values.
    const int octave = 2 + mirror.nextInt (4);
    const int interval = mirror.nextInt (4);
    const int velocity = 20 + mirror.nextInt (71);
    const int length = mirror.nextInt (4);

    // For example, index 1 at octave 3 would give 4 + 12 * 5 = 64.
    EXPECT_EQ (ons[0].data1, scaleNotes[index] + 12 * (octave + 2));
    EXPECT_EQ (ons[0].data2, velocity);
    EXPECT_EQ (h.processor.randomIntervalIndex.load(), interval);
    EXPECT_EQ (h.processor.randomLengthIndex.load(), length);
    EXPECT_DOUBLE_EQ (h.processor.nextEventBeat, randomBeats (interval));
    EXPECT_DOUBLE_EQ (h.processor.noteOffBeat, randomBeats (length));
    EXPECT_EQ (h.processor.lastNoteIndex.load(), scaleNotes[index]);
    // The next raw values agree only if the processor made exactly the six draws mirrored above.
    EXPECT_EQ (h.processor.random.nextInt(), mirror.nextInt());
}

TEST_F (NoteGenerator, MidiLearnAndControlWorkWhileStopped)
{
    const auto controller = [] (int channel, int number, int value)
    {
        juce::MidiBuffer in;
        in.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), 0);
        return in;
    };

    // Armed learning takes the first controller message it sees, here one on channel 5.
    h.processor.midiLearnArmed = true;

    juce::MidiBuffer notesOnly;
    notesOnly.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    EXPECT_TRUE (h.runBlock (-1, notesOnly).empty()); // incoming MIDI never passes through
    EXPECT_TRUE (h.processor.midiLearnArmed.load());  // an armed learn waits for a controller

    EXPECT_TRUE (h.runBlock (-1, controller (5, 20, 127)).empty());
    EXPECT_FALSE (h.processor.midiLearnArmed.load());
    EXPECT_EQ (h.processor.morphCC.load(), 20);
    EXPECT_FLOAT_EQ (h.get ("morphPos"), 100.0f); // the learning message already moves it

    h.runBlock (-1, controller (1, 21, 0)); // another controller: no effect
    EXPECT_FLOAT_EQ (h.get ("morphPos"), 100.0f);

    auto several = controller (3, 20, 0);
    several.addEvent (juce::MidiMessage::controllerEvent (9, 20, 64), 10);
    h.runBlock (-1, several); // the last one wins
    // Both messages carry controller 20, on different channels. The later one, at sample 10,
    // decides: 64 / 127 * 100 ≈ 50.39.
    EXPECT_NEAR (h.get ("morphPos"), 64.0f / 127.0f * 100.0f, 1e-3);

    h.processor.morphCC = -1; // forgotten
    h.runBlock (-1, controller (1, 20, 0));
    // With no learned controller, controller 20 no longer moves morphPos.
    EXPECT_NEAR (h.get ("morphPos"), 64.0f / 127.0f * 100.0f, 1e-3);
    // All of this happened without the host ever starting.
    EXPECT_FALSE (h.processor.isPlaying.load());
}

TEST_F (NoteGenerator, PanicEndsTheSoundingNoteWithTwoAllNotesOff)
{
    h.startHost (120.0, 0.0);
    const auto first = h.runBlock();
    // Exactly one note-on arrives, and that note is still sounding when the panic comes.
    ASSERT_EQ (countNoteOns (first), 1);
    const int note = first.front().data1;
    EXPECT_EQ (h.processor.soundingNote.load(), note);

    h.processor.panicRequested = true;
    const auto events = h.runBlock();
    ASSERT_EQ (events.size(), 3u);
    EXPECT_TRUE (events[0].isNoteOff());
    EXPECT_EQ (events[0].data1, note);

    for (const auto& e : events)
    {
        EXPECT_EQ (e.sample, 0);
        EXPECT_EQ (e.channel(), 1);
    }

    EXPECT_TRUE (events[1].isAllNotesOff() && events[2].isAllNotesOff());
    EXPECT_EQ (events[1].data2, 0);
    EXPECT_EQ (h.processor.soundingNote.load(), -1);
    // lastNote still reports the ended note, while soundingNote is cleared to -1.
    EXPECT_EQ (h.processor.lastNote.load(), note);
    EXPECT_FALSE (h.processor.panicRequested.load());

    // Without a sounding note, and while stopped, a panic sends the two messages alone.
    h.stopHost();
    // This stopped block runs first, so the stop's own messages are out of the way before the
    // panic.
    h.runBlock();
    h.processor.panicRequested = true;
    const auto stopped = h.runBlock();
    ASSERT_EQ (stopped.size(), 2u);
    EXPECT_TRUE (stopped[0].isAllNotesOff() && stopped[1].isAllNotesOff());
}

TEST_F (NoteGenerator, StoppingEndsTheNoteOnceAndStartingResynchronises)
{
    // The host starts at beat 3, so the first note plays at once and currentBeat reports 3.
    h.startHost (120.0, 3.0);
    const auto first = h.runBlock();
    ASSERT_EQ (countNoteOns (first), 1);
    EXPECT_DOUBLE_EQ (h.processor.currentBeat.load(), 3.0);

    h.stopHost();
    const auto stop = h.runBlock();
    // Stopping sends one note-off and two all-notes-off, once; the following stopped blocks stay
    // silent.
    ASSERT_EQ (stop.size(), 3u);
    EXPECT_TRUE (stop[0].isNoteOff() && stop[1].isAllNotesOff() && stop[2].isAllNotesOff());
    EXPECT_TRUE (h.runBlocks (10).empty());
    EXPECT_FALSE (h.processor.isPlaying.load());
    EXPECT_EQ (h.processor.currentRest.load(), -1);

    // 40.5 is off the one-beat grid. Play starts at once at sample 0, and the next event comes one
    // beat later, at 41.5, without snapping to the grid.
    h.startHost (120.0, 40.5);
    const auto restart = h.runBlock();
    ASSERT_FALSE (restart.empty());
    EXPECT_TRUE (restart.front().isNoteOn());
    EXPECT_EQ (restart.front().sample, 0);
    EXPECT_DOUBLE_EQ (h.processor.nextEventBeat, 41.5);
}

TEST_F (NoteGenerator, ANoteSoundingAtADeviceRestartIsEndedByTheNextBlock)
{
    h.startHost (120.0, 0.0);
    const auto first = h.runBlock();
    ASSERT_EQ (countNoteOns (first), 1);
    const int note = first.front().data1;

    // Calls prepareToPlay while a note is sounding, as a device restart would; the sounding note
    // must still be ended.
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);
    const auto next = h.runBlock();
    ASSERT_FALSE (next.empty());
    EXPECT_TRUE (next.front().isNoteOff());
    EXPECT_EQ (next.front().data1, note);
    EXPECT_EQ (next.front().channel(), 1);
    EXPECT_EQ (next.front().sample, 0);

    // Ended once: a second restart with nothing sounding sends nothing extra.
    h.stopHost();
    // Stopping ends the note first, so the second prepareToPlay finds nothing sounding.
    h.runBlock();
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);
    EXPECT_TRUE (h.runBlock().empty());
}

TEST_F (NoteGenerator, HostJumpsBackResetForwardJumpsOnlyMoveTheNextEvent)
{
    // One 512-sample block is 512 / 24000 ≈ 0.0213 beats.
    const double blockBeats = 512.0 / samplesPerBeat;

    struct Case
    {
        const char* name;
        double jump; // beats, relative to where the host would be
        bool allNotesOff;
        int noteOns;
    };

    // Jumps within ±0.09 beats change nothing. A backward jump beyond that resets with
    // all-notes-off and plays a note at once, while a forward jump plays at the new position
    // without all-notes-off.
    const Case cases[] = {
        { "back by 4 beats", -4.0, true, 1 },
        { "back within the tolerance", -0.09, false, 0 },
        { "forward by 10 beats", 10.0, false, 1 },
        { "forward within the tolerance", 0.09, false, 0 },
    };

    for (const auto& c : cases)
    {
        h.startHost (120.0, 8.0);
        h.restart();
        h.runBlocks (5); // a note sounds from beat 8 to 8.5; the next event is at beat 9

        // The jump is set on the play head that the next block reads.
        const double position = *h.playHead.info.getPpqPosition() + c.jump;
        h.playHead.info.setPpqPosition (position);
        const auto events = h.runBlock();

        const bool sawAllNotesOff = std::any_of (events.begin(), events.end(), [] (const auto& e) { return e.isAllNotesOff(); });
        EXPECT_EQ (sawAllNotesOff, c.allNotesOff) << c.name;
        EXPECT_EQ (countNoteOns (events), c.noteOns) << c.name;

        if (c.noteOns > 0)
        {
            EXPECT_EQ (noteOns (events).front().sample, 0) << c.name;
            // After the jump the note plays at the new position, and the next event is one beat on
            // from it.
            EXPECT_NEAR (h.processor.nextEventBeat, position + 1.0, 1e-9) << c.name;
        }
        else
        {
            // Small jumps leave the schedule at beat 9, as it was set before the jump.
            EXPECT_DOUBLE_EQ (h.processor.nextEventBeat, 9.0) << c.name;
        }

        // Either way the processor follows the reported position, so the block ends one block
        // length after it.
        EXPECT_NEAR (h.processor.lastBlockEndBeat, position + blockBeats, 1e-9) << c.name;
        h.stopHost();
        h.runBlock();
    }
}

TEST_F (NoteGenerator, TempoChangeKeepsFreeTimesInSeconds)
{
    struct Case
    {
        int mode;
        bool rescaled;
    };

    for (const auto& c : { Case { timingFree, true }, Case { timingSync, false } })
    {
        h.set ("intervalMode", (float) c.mode);
        h.set ("intervalFree", 0.5f); // 1 beat at 120 BPM
        h.set ("lengthMode", (float) c.mode);
        h.set ("lengthFree", 0.25f); // half a beat at 120 BPM
        h.startHost (120.0, 0.0);
        h.restart();
        h.runBlock();

        const double next = h.processor.nextEventBeat;
        const double off = h.processor.noteOffBeat;
        // Both modes give one beat at 120 BPM.
        EXPECT_NEAR (next, 1.0, 1e-6);

        // Halving the tempo halves the remaining beats of free times, which are kept in seconds;
        // sync times stay in beats. For example, from the block start near 0.0213, a next event at
        // 1.0 moves to about 0.511 in free mode.
        h.playHead.info.setBpm (60.0);
        const double start = *h.playHead.info.getPpqPosition();
        h.runBlock();

        const double ratio = c.rescaled ? 0.5 : 1.0;
        EXPECT_NEAR (h.processor.nextEventBeat - start, (next - start) * ratio, 1e-9) << c.mode;
        EXPECT_NEAR (h.processor.noteOffBeat - start, (off - start) * ratio, 1e-9) << c.mode;
        EXPECT_EQ (h.processor.lastBpm, 60.0);
        h.stopHost();
        h.runBlock();
    }
}

TEST_F (NoteGenerator, FreeSweepKeepsItsPhaseAcrossATempoChange)
{
    h.set ("autoSweep", 1.0f);
    h.set ("morphDurMode", 1.0f);
    h.set ("morphDurFree", 30.0f); // 60 beats at 120 BPM
    h.startHost (120.0, 0.0);
    h.runBlocks (24000 * 15 / 512); // 15 beats in

    const double before = h.processor.liveMorphPercent.load();
    // 24000 * 15 / 512 truncates to 703 blocks, or 14.997 beats. That is a quarter of the 60-beat
    // sweep, about 25 %.
    EXPECT_NEAR (before, 25.0, 0.1);

    // At 60 BPM the same 30 s spans 30 beats; the sweep keeps its percentage, not its beat count.
    h.playHead.info.setBpm (60.0);
    h.runBlock();
    EXPECT_NEAR (h.processor.liveMorphPercent.load(), before, 0.1);
}

TEST_F (NoteGenerator, SweepRunsFromAToBInItsMode)
{
    h.set ("autoSweep", 1.0f);
    h.set ("morphDurMode", 0.0f);
    h.set ("morphDurBars", 3.0f); // 32 beats
    h.set ("morphMode", morphOneShot);
    h.startHost (120.0, 0.0);

    // 750 blocks of 512 samples make 384000 samples, or 16 beats: half of 32.
    h.runBlocks (750); // 16 beats
    EXPECT_NEAR (h.processor.liveMorphPercent.load(), 50.0, 0.1);
    // 1125 blocks add 24 beats, 40 in all, which is past the 32-beat end; One-Shot then stays at
    // exactly 100 %.
    h.runBlocks (1125); // 40 beats
    EXPECT_NEAR (h.processor.liveMorphPercent.load(), 100.0, 1e-9);

    // The events follow the sweep: at 100 % every note comes from Vazad B.
    for (const auto& e : noteOns (h.runUntilNoteOns (20)))
        EXPECT_EQ (e.data1, 61);
}

TEST_F (NoteGenerator, SwitchingTheSweepOnContinuesFromTheHandSetPosition)
{
    struct Case
    {
        float morph;
        int mode;
        int curve;
        double expectedLive;
    };

    const Case cases[] = {
        { 50.0f, morphOneShot, curveLinear, 50.0 },
        { 50.0f, morphLoop, curveSCurve, 50.0 },
        { 30.0f, morphBounce, curveExponential, 30.0 },
        { 100.0f, morphOneShot, curveLinear, 0.0 }, // a finished One-Shot starts again from A
    };

    for (const auto& c : cases)
    {
        h.set ("autoSweep", 0.0f);
        h.set ("morphPos", c.morph);
        h.set ("morphMode", (float) c.mode);
        h.set ("morphCurve", (float) c.curve);
        h.startHost (120.0, 0.0);
        h.restart();
        // Three blocks run with the sweep off, so switching it on is a fresh edge during playback.
        h.runBlocks (3);

        h.set ("autoSweep", 1.0f);
        h.runBlock();
        // The switch-on block starts the sweep from the hand-set morphPos, for each mode and
        // curve.
        EXPECT_NEAR (h.processor.liveMorphPercent.load(), c.expectedLive, 0.05) << c.morph << " " << c.mode << " " << c.curve;

        h.runBlocks (200);
        const double swept = h.processor.liveMorphPercent.load();
        h.set ("autoSweep", 0.0f);
        h.runBlock();
        EXPECT_NEAR (h.get ("morphPos"), swept, 0.01) << "switching off leaves the swept position";

        h.stopHost();
        h.runBlock();
    }
}

TEST_F (NoteGenerator, SweepEdgesWhileStoppedAndPresetNotice)
{
    h.set ("morphPos", 40.0f);
    h.set ("autoSweep", 1.0f);
    // The host is never started, so these switch edges are checked while stopped.
    h.runBlock();
    EXPECT_DOUBLE_EQ (h.processor.liveMorphPercent.load(), 40.0);
    EXPECT_TRUE (h.processor.sweepWasOn);

    // Forces a swept value, so that switching off has a value to copy into morphPos.
    h.processor.liveMorphPercent = 72.5;
    h.set ("autoSweep", 0.0f);
    h.runBlock();
    EXPECT_NEAR (h.get ("morphPos"), 72.5f, 1e-4);

    // A preset notice takes the sweep start from the last playing block, with no switch-on edge.
    h.processor.currentBeat = 12.0;
    // The sweep is switched on in the same block as the preset notice. The notice takes over:
    // sweepWasOn is already set, and the sweep start is taken from currentBeat, 12.
    h.set ("autoSweep", 1.0f);
    h.set ("morphPos", 20.0f);
    h.processor.presetLoaded = true;
    h.runBlock();
    EXPECT_FALSE (h.processor.presetLoaded.load());
    EXPECT_TRUE (h.processor.sweepWasOn);
    EXPECT_DOUBLE_EQ (h.processor.sweepStartBeat, 12.0);
    EXPECT_DOUBLE_EQ (h.processor.liveMorphPercent.load(), 20.0);
}

TEST_F (NoteGenerator, SeekMovesTheRunningSweepAndWaitsWhileStopped)
{
    h.set ("autoSweep", 1.0f);
    h.set ("morphCurve", curveExponential);
    // seekPercent is a request slot: the processor sets it back to -1 once it takes the request.
    h.processor.seekPercent = 25.0f;
    h.runBlocks (3);
    EXPECT_FLOAT_EQ (h.processor.seekPercent.load(), 25.0f); // stopped: still waiting

    h.startHost (120.0, 0.0);
    h.runBlock(); // the first block consumes it
    EXPECT_FLOAT_EQ (h.processor.seekPercent.load(), -1.0f);
    h.runBlock();
    // Even with the exponential curve, the live value ends within 0.2 of the requested 25 %.
    EXPECT_NEAR (h.processor.liveMorphPercent.load(), 25.0, 0.2);

    // With the sweep off, a seek is consumed and dropped.
    h.set ("autoSweep", 0.0f);
    h.runBlock();
    // With the sweep off the live value follows morphPos, so the dropped seek must leave it there.
    const float handSet = h.get ("morphPos");
    h.processor.seekPercent = 80.0f;
    h.runBlock();
    EXPECT_FLOAT_EQ (h.processor.seekPercent.load(), -1.0f);
    EXPECT_NEAR (h.processor.liveMorphPercent.load(), handSet, 1e-4);
}

TEST_F (NoteGenerator, FreezeSoundsTheLastNoteAgainAndHoldsIt)
{
    h.set ("intervalSync", 2.0f); // a whole note: 4 beats
    h.set ("lengthSync", 6.0f);   // 1/16: a quarter beat
    h.startHost (120.0, 0.0);

    // 15 blocks make 7680 samples, 0.32 beats. That is past the quarter-beat note's end and well
    // before the next event at beat 4.
    const auto opening = h.runBlocks (15); // the first note has ended
    ASSERT_EQ (countNoteOns (opening), 1);
    const int note = noteOns (opening).front().data1;
    const int velocity = noteOns (opening).front().data2;
    EXPECT_EQ (h.processor.soundingNote.load(), -1);

    h.set ("freeze", 1.0f);
    // Freeze sounds the last note again at once, with its original velocity, although nothing was
    // sounding.
    const auto frozen = h.runBlock();
    ASSERT_EQ (frozen.size(), 1u);
    EXPECT_TRUE (frozen[0].isNoteOn());
    EXPECT_EQ (frozen[0].sample, 0);
    EXPECT_EQ (frozen[0].data1, note);
    EXPECT_EQ (frozen[0].data2, velocity);
    EXPECT_EQ (h.processor.soundingNote.load(), note);

    // 300 blocks make 6.4 beats, past the event due at beat 4; while frozen, nothing else is
    // emitted.
    EXPECT_TRUE (h.runBlocks (300).empty()); // well past the next event: held, nothing else

    h.set ("freeze", 0.0f);
    // Thawing ends the held note and plays the overdue event, both at sample 0.
    const auto thawed = h.runBlock();
    ASSERT_GE (thawed.size(), 2u);
    EXPECT_TRUE (thawed[0].isNoteOff());
    EXPECT_EQ (thawed[0].data1, note);
    EXPECT_TRUE (thawed[1].isNoteOn());
    EXPECT_EQ (thawed[0].sample, 0);
    EXPECT_EQ (thawed[1].sample, 0);
    // The three parts are checked as one stream, so the held note's on and off pair up across
    // blocks.
    expectClean ([&] { auto all = opening; all.insert (all.end(), frozen.begin(), frozen.end()); all.insert (all.end(), thawed.begin(), thawed.end()); return all; }());
}

TEST_F (NoteGenerator, FreezeDuringARestDoesNotSoundAgain)
{
    h.setScale ('a', { 0 }, {}, 3, 3);
    h.startHost (120.0, 0.0);
    h.runBlocks (30); // the note has ended; next event at beat 1
    // Switching Vazad A to rests only makes the event due at beat 1 a rest.
    h.setScale ('a', {}, { 0 }, 3, 3);
    h.runBlocks (20); // a rest has started
    ASSERT_EQ (h.processor.currentRest.load(), 0);

    h.set ("freeze", 1.0f);
    // The last note is not sounded again while a rest is current.
    EXPECT_TRUE (h.runBlocks (5).empty());
}

TEST_F (NoteGenerator, HistoryRingKeepsTheLast64Events)
{
    h.set ("intervalSync", 9.0f);
    h.set ("lengthSync", 9.0f);
    h.startHost (120.0, 0.0);

    std::vector<int> expected;
    MidiStreamChecker checker;

    // 1/128 intervals give many events per block, so 70 entries arrive quickly.
    while (expected.size() < 70)
    {
        const auto events = h.runBlock();
        checker.feed (events, h.blockSize);

        // Builds each expected entry the way the ring packs it: the note in the low byte, bit 8
        // for Vazad B (note 61), and the velocity from bit 10.
        for (const auto& e : noteOns (events))
            expected.push_back (e.data1 | (e.data1 == 61 ? 1 : 0) << 8 | e.data2 << 10);
    }

    ASSERT_EQ (h.processor.eventCount.load(), 70u);
    // Entry 69 wraps to slot 69 % 64 = 5, overwriting entry 5.
    EXPECT_EQ (h.processor.eventRing[5].load(), expected[69]);

    // Only the last 64 entries, 6 to 69, are still in the ring.
    for (uint32_t c = 70 - 64; c < 70; ++c)
        EXPECT_EQ (h.processor.eventRing[c % 64].load(), expected[c]);

    EXPECT_TRUE (checker.faults.empty());
}

TEST_F (NoteGenerator, HistoryCountWrapsWithTheSlotsInSequence)
{
    h.set ("intervalSync", 9.0f);
    h.set ("lengthSync", 9.0f);
    // The count is three writes short of wrapping, so six note-ons carry it from 0xfffffffd
    // through 0 to 3.
    h.processor.eventCount = 0xffffffffu - 2u;
    h.startHost (120.0, 0.0);

    std::vector<int> notes;

    while (notes.size() < 6)
        for (const auto& e : noteOns (h.runBlock()))
            notes.push_back (e.data1);

    ASSERT_EQ (h.processor.eventCount.load(), 3u);

    // Count c goes to slot c % 64, and 0xfffffffd % 64 = 61. The six notes therefore sit in slots
    // 61, 62, 63, 0, 1 and 2, with no jump at the wrap.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ (h.processor.eventRing[(61 + i) % 64].load() & 0xff, notes[i]) << i;
}

TEST_F (NoteGenerator, FreeRunningTempoRunsItsOwnCounterFromBeatZero)
{
    // Tempo source 1 uses the internal tempo and the generator's own beat counter, ignoring the
    // host's 150 BPM and beat 77.
    h.set ("tempoSource", 1.0f);
    h.set ("internalTempo", 60.0f);
    h.startHost (150.0, 77.0);

    const auto first = h.runBlock();
    EXPECT_DOUBLE_EQ (h.processor.currentBeat.load(), 0.0);
    ASSERT_EQ (countNoteOns (first), 1);

    const auto events = h.runUntilNoteOns (4);
    const auto ons = noteOns (events);
    ASSERT_GE (ons.size(), 4u);
    EXPECT_NEAR ((double) (ons[1].time - ons[0].time), 48000.0, 1.0); // one beat at 60 BPM

    // Switching back to the host while running ends the note and restarts at the host's position.
    const double ownBeat = h.processor.freeRunBeat;
    // Switching back to the host while running ends the note with all-notes-off and resumes past
    // the host's beat 77.
    h.set ("tempoSource", 0.0f);
    const auto switched = h.runBlock();
    ASSERT_GE (switched.size(), 2u);
    EXPECT_TRUE (std::any_of (switched.begin(), switched.end(), [] (const auto& e) { return e.isAllNotesOff(); }));
    EXPECT_GT (h.processor.currentBeat.load(), 77.0);

    // And to the own counter again: it continues from where the host left off.
    const double hostEnd = h.processor.lastBlockEndBeat;
    // Back on its own counter, the generator resumes from the last host beat, not from its earlier
    // own position.
    h.set ("tempoSource", 1.0f);
    h.runBlock();
    EXPECT_DOUBLE_EQ (h.processor.currentBeat.load(), hostEnd);
    EXPECT_NE (hostEnd, ownBeat);
}

TEST (NoteGeneratorStandalone, TheTransportSwitchRunsTheInternalTempo)
{
    // The standalone wrapper takes start and stop from transportPlaying, not from the play head.
    GeneratorHarness h (juce::AudioProcessor::wrapperType_Standalone);
    h.set ("intervalMode", timingSync);
    h.set ("intervalSync", 4.0f);
    h.set ("morphPos", 0.0f);
    h.set ("autoSweep", 0.0f);
    h.setScale ('a', { 0 }, {}, 3, 3);
    h.set ("internalTempo", 120.0f);
    h.startHost (60.0, 500.0); // ignored by the standalone application

    h.processor.transportPlaying = false;
    EXPECT_TRUE (h.runBlocks (3).empty());
    EXPECT_FALSE (h.processor.isPlaying.load());

    h.processor.transportPlaying = true;
    const auto events = h.runUntilNoteOns (3);
    EXPECT_TRUE (h.processor.isPlaying.load());
    // time counts samples from the harness's start, so after three silent blocks the first note-on
    // is at 3 * 512 = 1536.
    EXPECT_EQ (events.front().time, 3 * 512);

    std::vector<GeneratedEvent> ons;
    std::copy_if (events.begin(), events.end(), std::back_inserter (ons), [] (const auto& e) { return e.isNoteOn(); });
    EXPECT_NEAR ((double) (ons[1].time - ons[0].time), samplesPerBeat, 1.0);
    // The internal counter started from 0 when the transport started, not from the host's beat
    // 500, so after three notes it is still below beat 3.
    EXPECT_LT (h.processor.currentBeat.load(), 3.0);

    h.processor.transportPlaying = false;
    const auto stop = h.runBlock();
    EXPECT_TRUE (std::any_of (stop.begin(), stop.end(), [] (const auto& e) { return e.isAllNotesOff(); }));
}
} // namespace
