/*
 * Pins the parameter layout the processor shows to hosts: the value-to-text formatters, the choice
 * item lists, the parameter identifiers in host order, display names, ranges, defaults and the
 * round trip of skewed values. The formatter tests call free functions directly, always with 0 as
 * the second argument. The layout tests build a fresh QuorAudioProcessor and look each parameter
 * up by identifier through its valueTreeState. Defaults are read from each parameter's stored
 * normalised default, mapped back through its range, so no preset affects them.
 */
#include "engine/Parameters.h"
#include "engine/QuorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One input value and the exact text a formatter must return for it; the two time formatter tests
// share it.
struct TextCase
{
    float value;
    const char* expected;
};

TEST (ValueTexts, FreeTimeSwitchesFromMillisecondsAtOneSecond)
{
    // 0.9996 s rounds to "1000 ms" yet stays in milliseconds, so the switch to seconds depends on
    // the input reaching 1.0, not on the rounded text.
    const TextCase cases[] = { { 0.5f, "500 ms" }, { 0.01f, "10 ms" }, { 0.9996f, "1000 ms" },
                               { 1.0f, "1.0 s" }, { 12.34f, "12.3 s" }, { 60.0f, "60.0 s" } };

    for (const auto& c : cases)
        EXPECT_EQ (formatFreeTimeText (c.value, 0), c.expected) << c.value;
}

TEST (ValueTexts, SecondsSwitchToMinutesAndDropTheFixedDecimalFromTenMinutes)
{
    // Below 60 s the text shows whole seconds, so 59.5 rounds to "60 s" and stays in seconds. From
    // 60 s it shows minutes with one fixed decimal until 600 s. From there the shortest form is
    // used: 600 reads "10 min", 612 "10.2 min" and 1000 "16.6667 min". 599 s, which is 9.983 min,
    // still shows "10.0 min".
    const TextCase cases[] = { { 1.0f, "1 s" }, { 30.0f, "30 s" }, { 59.5f, "60 s" }, { 60.0f, "1.0 min" },
                               { 90.0f, "1.5 min" }, { 599.0f, "10.0 min" }, { 600.0f, "10 min" },
                               { 612.0f, "10.2 min" }, { 1000.0f, "16.6667 min" }, { 36000.0f, "600 min" } };

    for (const auto& c : cases)
        EXPECT_EQ (formatSecondsText (c.value, 0), c.expected) << c.value;
}

TEST (ValueTexts, TransposeCarriesAPlusOnlyAboveZero)
{
    // Positive values get an explicit plus and zero and negatives get none; the unit stays plural
    // even for 1.
    EXPECT_EQ (formatTransposeText (12, 0), "+12 semitones");
    EXPECT_EQ (formatTransposeText (1, 0), "+1 semitones");
    EXPECT_EQ (formatTransposeText (0, 0), "0 semitones");
    EXPECT_EQ (formatTransposeText (-5, 0), "-5 semitones");
    EXPECT_EQ (formatTransposeText (-24, 0), "-24 semitones");
}

TEST (ValueTexts, DecibelsHaveOneDecimal)
{
    // One fixed decimal for every value, and unlike transpose a positive gain gets no plus.
    EXPECT_EQ (formatDecibelText (0.0f, 0), "0.0 dB");
    EXPECT_EQ (formatDecibelText (-36.0f, 0), "-36.0 dB");
    EXPECT_EQ (formatDecibelText (6.0f, 0), "6.0 dB");
}

TEST (ChoiceLists, HaveTheirItemsInOrder)
{
    // Choice parameters show the item at their index, for example intervalSync 4 is "1/4" and
    // morphCurve 2 is "S-Curve", so the order fixes what a saved index means.
    EXPECT_EQ (noteNames.joinIntoString (","), "C,C#,D,D#,E,F,F#,G,G#,A,A#,B");
    EXPECT_EQ (restLengthNames.joinIntoString (","), "2,1,1/2,1/4,1/8,1/16");
    EXPECT_EQ (noteValueNames.joinIntoString (","), "4,2,1,1/2,1/4,1/8,1/16,1/32,1/64,1/128");
    EXPECT_EQ (randomNoteValueNames.joinIntoString (","), "1/16,1/8,1/4,1/2");
    EXPECT_EQ (timingModeNames.joinIntoString (","), "Sync,Free,Random");
    EXPECT_EQ (morphDurModeNames.joinIntoString (","), "Sync,Free");
    EXPECT_EQ (morphDurBarNames.joinIntoString (","), "1,2,4,8,16,32,64");
    EXPECT_EQ (morphModeNames.joinIntoString (","), "One-Shot,Loop,Bounce");
    EXPECT_EQ (morphCurveNames.joinIntoString (","), "Linear,Exponential,S-Curve,Logarithmic");
    EXPECT_EQ (tempoSourceNames.joinIntoString (","), "Host,Free-Run");
}

// Hosts and saved projects rely on these identifiers and this order: never change them.
TEST (ParameterLayout, IdentifiersAndHostOrderArePinned)
{
    // Builds the expected host order: for prefix a and then b, twelve note toggles, the octave
    // pair, six rests, root and the velocity pair, 23 each. The 18 shared parameters follow, 64 in
    // all.
    juce::StringArray expected;

    for (auto prefix : { "a", "b" })
    {
        for (int i = 0; i < 12; ++i)
            expected.add (juce::String (prefix) + "Note" + juce::String (i));
        expected.add (juce::String (prefix) + "OctMin");
        expected.add (juce::String (prefix) + "OctMax");
        for (int j = 0; j < 6; ++j)
            expected.add (juce::String (prefix) + "Rest" + juce::String (j));
        for (auto suffix : { "Root", "VelMin", "VelMax" })
            expected.add (juce::String (prefix) + suffix);
    }

    expected.addArray ({ "intervalMode", "intervalSync", "intervalFree", "lengthMode", "lengthSync",
                         "lengthFree", "morphPos", "autoSweep", "morphDurMode", "morphDurBars",
                         "morphDurFree", "morphMode", "morphCurve", "freeze", "transpose", "synthVol",
                         "tempoSource", "internalTempo" });

    QuorAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Both counts are asserted before the loop, so it never indexes past either list.
    ASSERT_EQ (parameters.size(), numParameters);
    ASSERT_EQ (expected.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        // Each parameter must be a RangedAudioParameter to carry an identifier, and each must
        // report version hint 1.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), expected[i]) << "host index " << i;
        EXPECT_EQ (ranged->getVersionHint(), 1);
    }
}

TEST (ParameterLayout, DisplayNamesCountTogglesFromOneAndNameTheRests)
{
    QuorAudioProcessor processor;
    // A 100-character limit is enough to return each full display name.
    const auto name = [&] (const char* id) { return processor.valueTreeState.getParameter (id)->getName (100); };

    // Note toggles are numbered from 1 while their identifiers count from 0, so aNote0 reads "Note
    // 1".
    EXPECT_EQ (name ("aNote0"), "A: Note 1");
    EXPECT_EQ (name ("bNote11"), "B: Note 12");
    EXPECT_EQ (name ("aOctMin"), "A: Octave Min");
    EXPECT_EQ (name ("bVelMax"), "B: Velocity Max");
    EXPECT_EQ (name ("aRoot"), "A: Root");

    // Rest identifiers 0 to 5 are named after the rest lengths, in restLengthNames order.
    const char* rests[] = { "A: Rest 2", "A: Rest 1", "A: Rest 1/2", "A: Rest 1/4", "A: Rest 1/8", "A: Rest 1/16" };
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ (name (("aRest" + juce::String (j)).toRawUTF8()), rests[j]);

    EXPECT_EQ (name ("intervalFree"), "Interval (Free)");
    EXPECT_EQ (name ("morphDurBars"), "Morph Duration (bars)");
    EXPECT_EQ (name ("internalTempo"), "Internal Tempo");
}

TEST (ParameterLayout, RangesDefaultsAndValueTexts)
{
    // The defaults of the layout itself, before any preset is applied.
    QuorAudioProcessor processor;

    // One parameter's expected range. Interval 0 means continuous and skew 1 means linear.
    struct RangeCase
    {
        const char* id;
        float start, end, interval, skew, defaultValue;
    };

    // The free times span 10 ms to 60 s with skew 0.3, and morphDurFree spans 1 s to 36000 s with
    // skew 0.13. Both give the low values most of the control's travel.
    const RangeCase ranges[] = {
        { "aOctMin", 0, 8, 1, 1, 3 },       { "aOctMax", 0, 8, 1, 1, 5 },
        { "aVelMin", 0, 127, 1, 1, 1 },     { "bVelMax", 0, 127, 1, 1, 127 },
        { "intervalFree", 0.01f, 60, 0, 0.3f, 0.5f }, { "lengthFree", 0.01f, 60, 0, 0.3f, 0.25f },
        { "morphPos", 0, 100, 0, 1, 0 },    { "morphDurFree", 1, 36000, 0, 0.13f, 30 },
        { "transpose", -24, 24, 1, 1, 0 },  { "synthVol", -36, 6, 0.1f, 1, 0 },
        { "internalTempo", 20, 300, 0.1f, 1, 120 },
    };

    for (const auto& c : ranges)
    {
        auto* parameter = processor.valueTreeState.getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.start) << c.id;
        EXPECT_FLOAT_EQ (range.end, c.end) << c.id;
        EXPECT_FLOAT_EQ (range.interval, c.interval) << c.id;
        EXPECT_FLOAT_EQ (range.skew, c.skew) << c.id;
        // The tolerance grows with the value: for internalTempo's default of 120 it is 1.2e-3.
        EXPECT_NEAR (range.convertFrom0to1 (parameter->getDefaultValue()), c.defaultValue, 1.0e-5f * std::max (1.0f, c.defaultValue)) << c.id;

        // What hosts automate: JUCE's own mapping for these numbers, to within rounding.
        const juce::NormalisableRange<float> juceRange (c.start, c.end, c.interval, c.skew);

        // Checks 1001 evenly spaced normalised points. The reference value is snapped to the
        // interval, so stepped parameters such as transpose are compared at whole semitones.
        for (int k = 0; k <= 1000; ++k)
        {
            const float normalised = (float) k / 1000.0f;
            const float value = juceRange.snapToLegalValue (juceRange.convertFrom0to1 (normalised));
            // The check runs both ways: a relative tolerance on plain values and an absolute one
            // on the normalised side.
            EXPECT_NEAR (parameter->convertFrom0to1 (normalised), value, 1.0e-5f * std::max (1.0f, std::abs (value))) << c.id << " at " << normalised;
            EXPECT_NEAR (parameter->convertTo0to1 (value), juceRange.convertTo0to1 (value), 1.0e-5f) << c.id << " at " << value;
        }
    }

    // getText takes a normalised value, so the plain value is converted first.
    const auto text = [&] (const char* id, float value)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        return parameter->getText (parameter->convertTo0to1 (value), 100);
    };

    EXPECT_EQ (text ("intervalFree", 0.5f), "500 ms");
    EXPECT_EQ (text ("morphDurFree", 612.0f), "10.2 min");
    EXPECT_EQ (text ("transpose", 7.0f), "+7 semitones");
    EXPECT_EQ (text ("synthVol", -6.0f), "-6.0 dB");
    EXPECT_EQ (text ("intervalSync", 4.0f), "1/4");
    EXPECT_EQ (text ("morphCurve", 2.0f), "S-Curve");
}

// A restore sets a parameter from its saved value through value -> normalised -> value: whatever a
// parameter can hold must come back as itself, or a state drifts a float step on every reload.
// Normalised values spread over all float exponents (every 997th bit pattern of 0..1).
TEST (ParameterLayout, EveryValueASkewedParameterHoldsConvertsBackToItself)
{
    QuorAudioProcessor processor;

    for (const char* id : { "intervalFree", "lengthFree", "morphDurFree" })
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        int moved = 0;

        // The bound is the bit pattern of 1.0f, so every pattern read as a float lies in 0..1;
        // memcpy reads the bits as a float without type punning through pointers.
        for (juce::uint32 bits = 0; bits <= 0x3f800000u; bits += 997u)
        {
            float normalised;
            std::memcpy (&normalised, &bits, sizeof (normalised));
            const float held = parameter->convertFrom0to1 (normalised);

            // Only the second trip is tested: a value the parameter can hold must come back from
            // normalised bit for bit.
            if (parameter->convertFrom0to1 (parameter->convertTo0to1 (held)) != held)
                ++moved;
        }

        EXPECT_EQ (moved, 0) << id;
    }
}

TEST (ParameterLayout, DefaultScalesAreCMajorWithAQuarterRestAndCMinor)
{
    QuorAudioProcessor processor;
    // The stored default is normalised, so it is mapped through the range; toggles count as on
    // above 0.5.
    const auto defaultOf = [&] (const juce::String& id)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        return parameter->getNormalisableRange().convertFrom0to1 (parameter->getDefaultValue());
    };

    // In noteNames order, A is C major (C D E F G A B) and B is C natural minor (C D D# F G G#
    // A#).
    const bool majorA[] = { true, false, true, false, true, true, false, true, false, true, false, true };
    const bool minorB[] = { true, false, true, true, false, true, false, true, true, false, true, false };

    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (defaultOf ("aNote" + juce::String (i)) > 0.5f, majorA[i]) << i;
        EXPECT_EQ (defaultOf ("bNote" + juce::String (i)) > 0.5f, minorB[i]) << i;
    }

    for (int j = 0; j < 6; ++j)
    {
        // Only A's rest index 3, the 1/4 rest, is on; B has no rest.
        EXPECT_EQ (defaultOf ("aRest" + juce::String (j)) > 0.5f, j == 3) << j;
        EXPECT_LT (defaultOf ("bRest" + juce::String (j)), 0.5f) << j;
    }

    EXPECT_EQ (defaultOf ("intervalMode"), 0.0f);
    // These are choice indices; intervalSync 4 is the "1/4" item, as the text test above shows.
    EXPECT_EQ (defaultOf ("intervalSync"), 4.0f);
    EXPECT_EQ (defaultOf ("lengthSync"), 5.0f);
    EXPECT_EQ (defaultOf ("morphDurBars"), 3.0f);
}
} // namespace
