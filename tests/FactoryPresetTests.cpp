/*
 * Checks the factory preset table and applyFactoryPreset against a real QuorAudioProcessor: the
 * count and names of the records, how maskFromIndices packs indices into bits, that applying any
 * record sets each parameter to the value the record implies and tells the host exactly once per
 * parameter, a few values from the table, and that the table is built once when several threads
 * ask for it. expectedValues rebuilds a record's parameter map from its fields, valueOf reads a
 * parameter back in its own range, and NotificationCounter tallies host notifications by parameter
 * index between calls to clear.
 */
#include "engine/FactoryPresets.h"
#include "engine/QuorAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{
float valueOf (QuorAudioProcessor& processor, const juce::String& id)
{
    // getValue gives the normalised 0 to 1 value; convertFrom0to1 maps it back into the
    // parameter's range, so the result compares directly with the record's fields.
    auto* parameter = processor.valueTreeState.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// The parameter values a record stands for, by identifier.
std::map<juce::String, float> expectedValues (const FactoryPreset& p)
{
    std::map<juce::String, float> v;
    // Bit i of the note mask becomes Note0 to Note11 as 0 or 1, and bit j of the rest mask becomes
    // Rest0 to Rest5; a note mask of 0b10101 gives 1 for Note0, Note2 and Note4 and 0 for the
    // other nine.
    const auto scale = [&v] (const char* prefix, int notes, int rests, int octMin, int octMax, int velMin, int velMax, int root)
    {
        const juce::String id (prefix);
        for (int i = 0; i < 12; ++i)
            v[id + "Note" + juce::String (i)] = (float) ((notes >> i) & 1);
        for (int j = 0; j < 6; ++j)
            v[id + "Rest" + juce::String (j)] = (float) ((rests >> j) & 1);
        v[id + "OctMin"] = (float) octMin;
        v[id + "OctMax"] = (float) octMax;
        v[id + "VelMin"] = (float) velMin;
        v[id + "VelMax"] = (float) velMax;
        v[id + "Root"] = (float) root;
    };

    scale ("a", p.aNoteMask, p.aRestMask, p.aOctMin, p.aOctMax, p.aVelMin, p.aVelMax, p.aRoot);
    scale ("b", p.bNoteMask, p.bRestMask, p.bOctMin, p.bOctMax, p.bVelMin, p.bVelMax, p.bRoot);
    v["intervalMode"] = (float) p.intervalMode;
    v["intervalSync"] = (float) p.intervalSync;
    v["intervalFree"] = p.intervalFree;
    v["lengthMode"] = (float) p.lengthMode;
    v["lengthSync"] = (float) p.lengthSync;
    v["lengthFree"] = p.lengthFree;
    // These entries do not come from the record: applying any preset is expected to set the morph
    // position, freeze, transpose, volume and tempo source to 0 and the internal tempo to 120.
    v["morphPos"] = 0.0f;
    v["autoSweep"] = (float) p.autoSweep;
    v["morphDurMode"] = (float) p.morphDurMode;
    v["morphDurBars"] = (float) p.morphDurBars;
    v["morphDurFree"] = p.morphDurFree;
    v["morphMode"] = (float) p.morphMode;
    v["morphCurve"] = (float) p.morphCurve;
    v["freeze"] = 0.0f;
    v["transpose"] = 0.0f;
    v["synthVol"] = 0.0f;
    v["tempoSource"] = 0.0f;
    v["internalTempo"] = 120.0f;
    return v;
}

// Counts the host notifications per parameter.
struct NotificationCounter : juce::AudioProcessorListener
{
    std::map<int, int> counts;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++counts[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

TEST (FactoryPresets, TenRecordsWithTheirNames)
{
    const auto& presets = getFactoryPresets();
    // Asserted, not expected, so the loop below never reads past the shorter of the two arrays.
    ASSERT_EQ (presets.size(), 10u);

    const char* names[] = { "Just an Arp", "Dice Roll", "Pentatonic Drift", "Octave Climb", "Hexatonic Pole",
                            "Soft \xe2\x86\x94 Loud", "Major \xe2\x86\x94 Minor", "Sparse \xe2\x86\x92 Dense",
                            "Five \xe2\x86\x92 One", "Order \xe2\x86\x92 Chaos" };
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_STREQ (presets[i].name, names[i]);
}

TEST (FactoryPresets, MaskFromIndices)
{
    EXPECT_EQ (maskFromIndices ({}), 0);
    // Bits 0, 2 and 4 give 21; an index of 33 is expected to set bit 1, and a repeated index sets
    // its bit just once.
    EXPECT_EQ (maskFromIndices ({ 0, 2, 4 }), 0b10101);
    EXPECT_EQ (maskFromIndices ({ 33 }), 0b10);
    EXPECT_EQ (maskFromIndices ({ 3, 3 }), 0b1000);
}

TEST (FactoryPresets, EveryPresetWritesEveryParameterOverChangedValues)
{
    QuorAudioProcessor processor;
    NotificationCounter counter;
    processor.addListener (&counter);
    juce::Random random (1234);

    for (const auto& preset : getFactoryPresets())
    {
        // Random values first, so that a preset value which happens to equal the previous value
        // would still show whether it was written.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());

        // Cleared after the randomising writes, so only the notifications from applyFactoryPreset
        // are counted.
        counter.counts.clear();
        applyFactoryPreset (processor.valueTreeState, preset);

        for (const auto& [id, expected] : expectedValues (preset))
            EXPECT_NEAR (valueOf (processor, id), expected, 1.0e-4f) << preset.name << " " << id;

        // 23 entries per scale (12 notes, 6 rests, 5 range and root values) for two scales plus 18
        // other entries make the 64 of expectedValues: every one is notified, and none twice.
        ASSERT_EQ (counter.counts.size(), 64u) << preset.name;
        for (const auto& [index, count] : counter.counts)
            EXPECT_EQ (count, 1) << preset.name << " parameter " << index;
    }

    processor.removeListener (&counter);
}

TEST (FactoryPresets, TableValuesThatPeopleHear)
{
    const auto& p = getFactoryPresets();

    // "Five → One": the only Free interval and length, both roots A, sweep in seconds.
    EXPECT_EQ (p[8].intervalMode, 1);
    EXPECT_FLOAT_EQ (p[8].intervalFree, 1.2f);
    EXPECT_FLOAT_EQ (p[8].lengthFree, 0.8f);
    EXPECT_EQ (p[8].aRoot, 9);
    EXPECT_EQ (p[8].bRoot, 9);
    EXPECT_FLOAT_EQ (p[8].morphDurFree, 60.0f);
    // A mask of 1 keeps only bit 0, a single pitch class; 0xfff below sets all twelve.
    EXPECT_EQ (p[8].bNoteMask, 1);

    // "Order → Chaos": rest "2" in both scales, octave 2 only, 180 s sweep.
    EXPECT_EQ (p[9].aRestMask, 1);
    EXPECT_EQ (p[9].bRestMask, 1);
    EXPECT_EQ (p[9].aOctMin, 2);
    EXPECT_EQ (p[9].bOctMax, 2);
    EXPECT_FLOAT_EQ (p[9].morphDurFree, 180.0f);
    EXPECT_EQ (p[9].bNoteMask, 0xfff);

    // "Hexatonic Pole": B is rooted on G#.
    EXPECT_EQ (p[4].bRoot, 8);
    // Bits 0, 3 and 7 are set.
    EXPECT_EQ (p[4].bNoteMask, 0b10001001);

    // Only the first two leave the sweep off; "Dice Roll" draws interval and length at random.
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ (p[i].autoSweep, i < 2 ? 0 : 1) << i;
    EXPECT_EQ (p[1].intervalMode, 2);
    EXPECT_EQ (p[1].lengthMode, 2);

    EXPECT_EQ (p[0].aNoteMask, 0b100010010101);
    EXPECT_EQ (p[0].aRestMask, 0b110000);
    EXPECT_EQ (p[0].intervalSync, 6);
}

TEST (FactoryPresets, BuiltOnceWhenAskedFromSeveralThreads)
{
    // Each of eight threads stores the address it received; joining before the checks makes sure
    // every slot is written, and equal addresses mean a single table.
    std::vector<const std::vector<FactoryPreset>*> seen (8, nullptr);
    std::vector<std::thread> threads;

    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = &getFactoryPresets(); });

    for (auto& t : threads)
        t.join();

    for (auto* s : seen)
        EXPECT_EQ (s, &getFactoryPresets());
}
} // namespace
