/*
 * Tests the piano sample bank: picking the nearest recorded root within a velocity layer, decoding
 * named Ogg resources into a table sorted by root, and building a bank once when several callers
 * or background loaders ask for it. layoutTable gives note and layer entries from pianoSampleNames
 * without audio, so the lookup and bank tests need no decoding. oggSine encodes a sine into an
 * in-memory Ogg stream for the decoder test. The loader helpers share the global decodeCount,
 * which each bank test zeroes before building a bank, and they stall so that requests overlap a
 * running decode. The last test uses the real embedded bank.
 */
#include "instruments/EmbeddedResources.h"
#include "instruments/PianoBankLoader.h"
#include "instruments/PianoSamples.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <latch>
#include <map>
#include <string>
#include <thread>

namespace
{
// A table with the embedded layout's roots and layers, without audio.
PianoSampleTable layoutTable()
{
    PianoSampleTable table;
    for (const auto* name : pianoSampleNames)
    {
        PianoSample sample;
        // Characters 1 to 3 give the root: for a name shaped like the test's "p060_soft_ogg", that
        // is 60.
        sample.note = std::stoi (std::string (name).substr (1, 3));
        // Any name without "soft" counts as the hard layer.
        sample.hard = std::string (name).find ("soft") == std::string::npos;
        table.push_back (std::move (sample));
    }
    return table;
}

juce::MemoryBlock oggSine (double frequency, double sampleRate, int length)
{
    juce::MemoryBlock block;
    juce::OggVorbisAudioFormat format;
    // Mono, 16-bit, quality index 5. The writer takes ownership of the stream, and with false the
    // stream replaces the block's contents instead of appending to them.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::MemoryOutputStream (block, false), sampleRate, 1, 16, {}, 5));

    juce::AudioBuffer<float> audio (1, length);
    for (int i = 0; i < length; ++i)
        audio.setSample (0, i, 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate)));

    writer->writeFromAudioSampleBuffer (audio, 0, length);
    // Destroying the writer finishes the Ogg stream into block; returning before this would hand
    // back an incomplete stream.
    writer.reset();
    return block;
}

int decodeCount = 0;

PianoSampleTable slowCountingLoader()
{
    ++decodeCount;
    // The 100 ms stall keeps the first decode running while the second thread calls get().
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    return layoutTable();
}
} // namespace

TEST (PianoSamples, NearestRootInTheWantedLayerTiesToTheLowerRoot)
{
    const auto table = layoutTable();

    struct Case { int note; bool hard; int root; bool rootHard; };
    // Fields are note, wanted layer, expected root and its layer. For example, 60 hard expects 59,
    // the lower of the nearest hard roots, and notes 0 and 127 land on the end roots 21 and 108.
    const Case cases[] = {
        { 45, true, 47, true },  { 45, false, 45, false }, { 60, true, 59, true },  { 60, false, 60, false },
        { 22, true, 21, true },  { 22, false, 21, false }, { 0, true, 21, true },   { 127, false, 108, false },
        { 46, false, 45, false }, { 107, false, 108, false }, { 106, true, 105, true }, { 106, false, 105, false },
    };

    for (const auto& c : cases)
    {
        const auto* sample = findPianoSample (table, c.note, c.hard);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->note, c.root) << c.note << (c.hard ? " hard" : " soft");
        EXPECT_EQ (sample->hard, c.rootHard) << c.note;
    }
}

TEST (PianoSamples, FallsBackToTheOtherLayerThenToNone)
{
    PianoSampleTable hardOnly;
    for (int root : { 40, 50 })
        hardOnly.push_back ({ root, true, 44100.0, {} });

    ASSERT_NE (findPianoSample (hardOnly, 47, false), nullptr);
    // With no soft layer, 47 falls back to the hard roots: 50 is 3 away and 40 is 7 away, so 50
    // wins.
    EXPECT_EQ (findPianoSample (hardOnly, 47, false)->note, 50);
    // 45 is 5 from both 40 and 50, so the tie goes to the lower root.
    EXPECT_EQ (findPianoSample (hardOnly, 45, false)->note, 40);
    EXPECT_EQ (findPianoSample (PianoSampleTable {}, 60, true), nullptr);
}

TEST (PianoSamples, DecodesTheNamesItFindsSkipsTheRestAndSortsByRoot)
{
    std::map<std::string, juce::MemoryBlock> resources;
    resources["p108_hard_ogg"] = oggSine (4186.0, 22050.0, 3000);
    resources["p060_soft_ogg"] = oggSine (261.63, 44100.0, 5000);
    resources["p021_soft_ogg"] = oggSine (27.5, 44100.0, 4000);
    resources["p021_hard_ogg"] = oggSine (27.5, 44100.0, 4100);
    // Non-Ogg bytes and an empty block must be skipped without failing the whole decode, so only 4
    // of the 6 names survive.
    resources["p047_hard_ogg"] = juce::MemoryBlock ("not an ogg stream", 17);
    resources["p048_hard_ogg"] = juce::MemoryBlock();

    const auto table = decodePianoSamples ([&] (const char* name, int& size) -> const void*
    {
        const auto found = resources.find (name);
        // Names absent from the map report size 0 and a null pointer.
        size = found == resources.end() ? 0 : static_cast<int> (found->second.getSize());
        return found == resources.end() ? nullptr : found->second.getData();
    });

    ASSERT_EQ (table.size(), 4u);
    EXPECT_EQ (table[0].note, 21);
    EXPECT_EQ (table[1].note, 21);
    // The order of the two layers at root 21 is left open; only that one is hard and one is soft.
    EXPECT_NE (table[0].hard, table[1].hard);
    EXPECT_EQ (table[2].note, 60);
    EXPECT_FALSE (table[2].hard);
    EXPECT_EQ (table[2].buffer.getNumChannels(), 1);
    EXPECT_EQ (table[2].buffer.getNumSamples(), 5000);
    EXPECT_EQ (table[2].sampleRate, 44100.0);
    // Starting at sample 500 and covering 4000 samples keeps the window inside the stream.
    EXPECT_NEAR (table[2].buffer.getRMSLevel (0, 500, 4000), 0.5f / std::sqrt (2.0f), 0.02f);
    EXPECT_EQ (table[3].note, 108);
    EXPECT_TRUE (table[3].hard);
    // Each sample keeps its own rate; the 22050 Hz recording is not converted.
    EXPECT_EQ (table[3].sampleRate, 22050.0);
}

TEST (PianoSamples, ConcurrentFirstCallersDecodeOnce)
{
    decodeCount = 0;
    PianoSampleBank bank { slowCountingLoader };
    EXPECT_EQ (bank.getIfBuilt(), nullptr);

    // The latch releases both threads together so that their get() calls overlap.
    std::latch start { 2 };
    const PianoSampleTable* seen[2] {};
    std::thread first ([&] { start.arrive_and_wait(); seen[0] = &bank.get(); });
    std::thread second ([&] { start.arrive_and_wait(); seen[1] = &bank.get(); });
    first.join();
    second.join();

    EXPECT_EQ (decodeCount, 1);
    EXPECT_EQ (seen[0], seen[1]);
    // 66 is the size of layoutTable, one entry per name in pianoSampleNames.
    EXPECT_EQ (seen[0]->size(), 66u);
    EXPECT_EQ (bank.getIfBuilt(), seen[0]);
    // A later get() returns the built table without decoding again.
    bank.get();
    EXPECT_EQ (decodeCount, 1);
}

// The loader spins until this is set, so the test controls when the decode can end.
std::atomic<bool> gateOpen { false };

PianoSampleTable gatedCountingLoader()
{
    ++decodeCount;
    while (! gateOpen.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return layoutTable();
}

TEST (PianoSamples, LoaderDecodesOnItsOwnThreadOnceAndIsWaitedForWhenDestroyed)
{
    decodeCount = 0;
    gateOpen = false;
    PianoSampleBank bank { gatedCountingLoader };

    {
        // Declared before the loaders so that it outlives them: the loaders' destructors block
        // until this thread opens the gate.
        std::jthread opener;
        // The decode cannot end before the gate opens, so request() must return before it does.
        PianoBankLoader first (bank), second (bank);
        first.request();
        // Repeated requests, from the same loader and from a second one, must not start another
        // decode.
        first.request();
        second.request();
        EXPECT_EQ (bank.getIfBuilt(), nullptr);

        // Opens the gate after 50 ms, while the main thread waits in the loaders' destructors.
        opener = std::jthread ([] { std::this_thread::sleep_for (std::chrono::milliseconds (50)); gateOpen = true; });
    } // both loaders wait here for the decode: the first runs it, the second waits on the bank's guard

    ASSERT_NE (bank.getIfBuilt(), nullptr);
    EXPECT_EQ (bank.getIfBuilt()->size(), 66u);
    EXPECT_EQ (decodeCount, 1);

    PianoBankLoader late (bank); // a bank already built starts nothing
    late.request();
    EXPECT_EQ (decodeCount, 1);
}

TEST (PianoSamples, EmbeddedBankHoldsEveryRecordingSortedByRoot)
{
    const auto& table = getPianoSamples();
    ASSERT_EQ (table.size(), 66u);
    // Every call returns the same table object.
    EXPECT_EQ (&table, &getPianoSamples());
    EXPECT_EQ (getPianoSamplesIfLoaded(), &table);
    EXPECT_TRUE (std::is_sorted (table.begin(), table.end(), [] (const auto& a, const auto& b) { return a.note < b.note; }));
    EXPECT_EQ (table[0].note, 21);
    EXPECT_EQ (table[1].note, 21);
    // 36 hard recordings, leaving 30 soft.
    EXPECT_EQ (std::count_if (table.begin(), table.end(), [] (const auto& s) { return s.hard; }), 36);

    for (const auto& sample : table)
    {
        EXPECT_EQ (sample.buffer.getNumChannels(), 1);
        EXPECT_GT (sample.buffer.getNumSamples(), 2);
        EXPECT_EQ (sample.sampleRate, 44100.0);
    }

    EXPECT_EQ (findPianoSample (45, true)->note, 47);
    EXPECT_EQ (findPianoSample (60, false)->note, 60);
}
