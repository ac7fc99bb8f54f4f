/*
 * Builds the factory preset table once and writes a chosen record into the processor's parameters.
 * Note and rest sets are bit masks from maskFromIndices, where bit i marks note or rest i.
 * applyFactoryPreset writes both scales and then the timing and morph fields, each through
 * setPresetParameter, which clamps the value, notifies the host and records the identifier.
 * Afterwards every ranged parameter whose identifier was not recorded is set back to its default.
 * Every named write must therefore come before that reset loop, or it would be treated as unnamed.
 */
#include "engine/FactoryPresets.h"

int maskFromIndices (std::initializer_list<int> indices)
{
    unsigned int mask = 0;

    // Example: { 0, 4, 7 } gives 1 + 16 + 128 = 145. Index 33 sets bit 1 because of the mod 32,
    // and -1 becomes a large unsigned value whose remainder sets bit 31.
    for (auto index : indices)
        mask |= 1u << (static_cast<unsigned int> (index) % 32u);

    return static_cast<int> (mask);
}

std::vector<FactoryPreset> buildFactoryPresets()
{
    const auto m = [] (std::initializer_list<int> indices) { return maskFromIndices (indices); };
    const int none = 0;
    // allTwelve is 4095. major is bits 0, 2, 4, 5, 7, 9 and 11, which is 2741.
    const int allTwelve = m ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });
    const int major = m ({ 0, 2, 4, 5, 7, 9, 11 });

    // name, A notes, B notes, A rests, B rests, A oct, B oct, A vel, B vel,
    // intervalMode, intervalSync, lengthMode, lengthSync, autoSweep, morphDurMode, morphDurBars,
    // morphDurFree, morphMode, morphCurve, aRoot, bRoot, intervalFree, lengthFree
    return {
        { "Just an Arp", m ({ 0, 2, 4, 7, 11 }), m ({ 0, 3, 5, 7, 10 }), m ({ 4, 5 }), none,
          4, 6, 4, 6, 70, 115, 70, 115, 0, 6, 0, 6, 0, 0, 3, 30.0f, 0, 0, 0, 0, 0.5f, 0.25f },
        { "Dice Roll", m ({ 0, 2, 4, 6, 8, 10 }), allTwelve, m ({ 3 }), none,
          3, 5, 3, 5, 50, 120, 50, 120, 2, 5, 2, 5, 0, 0, 3, 30.0f, 0, 0, 0, 0, 0.5f, 0.25f },
        { "Pentatonic Drift", m ({ 0, 2, 4, 7, 9 }), m ({ 0, 3, 5, 7, 10 }), none, none,
          3, 5, 4, 6, 70, 100, 70, 100, 0, 5, 0, 6, 1, 0, 4, 30.0f, 2, 2, 0, 0, 0.5f, 0.25f },
        { "Octave Climb", m ({ 0, 4, 7 }), m ({ 0, 4, 7 }), none, none,
          1, 2, 6, 7, 80, 110, 80, 110, 0, 5, 0, 6, 1, 0, 5, 30.0f, 1, 3, 0, 0, 0.5f, 0.25f },
        { "Hexatonic Pole", m ({ 0, 4, 7 }), m ({ 0, 3, 7 }), none, none,
          3, 4, 3, 4, 65, 100, 65, 100, 0, 4, 0, 4, 1, 0, 3, 30.0f, 2, 0, 0, 8, 0.5f, 0.25f },
        { "Soft \xe2\x86\x94 Loud", major, major, none, none,
          3, 5, 3, 5, 25, 45, 105, 127, 0, 6, 0, 6, 1, 0, 2, 30.0f, 2, 2, 0, 0, 0.5f, 0.25f },
        { "Major \xe2\x86\x94 Minor", major, m ({ 0, 2, 3, 5, 7, 8, 10 }), none, none,
          3, 5, 3, 5, 80, 110, 80, 110, 0, 4, 0, 5, 1, 0, 3, 30.0f, 2, 0, 0, 0, 0.5f, 0.25f },
        { "Sparse \xe2\x86\x92 Dense", m ({ 0, 7 }), allTwelve, m ({ 1, 2, 3 }), none,
          2, 4, 3, 6, 60, 90, 90, 120, 0, 5, 0, 5, 1, 0, 4, 30.0f, 0, 1, 0, 0, 0.5f, 0.25f },
        { "Five \xe2\x86\x92 One", m ({ 0, 2, 3, 7, 8 }), m ({ 0 }), none, none,
          2, 4, 2, 2, 60, 100, 35, 55, 1, 5, 1, 5, 1, 1, 4, 60.0f, 0, 1, 9, 9, 1.2f, 0.8f },
        { "Order \xe2\x86\x92 Chaos", m ({ 0, 2, 4, 5, 7 }), allTwelve, m ({ 0 }), m ({ 0 }),
          2, 2, 2, 2, 75, 105, 60, 120, 0, 1, 0, 1, 1, 1, 5, 180.0f, 0, 0, 0, 0, 0.5f, 0.25f },
    };
}

const std::vector<FactoryPreset>& getFactoryPresets()
{
    // Later calls return this same vector and it is never modified, so references to its records
    // stay valid until exit.
    static const std::vector<FactoryPreset> factoryPresets = buildFactoryPresets();
    return factoryPresets;
}

namespace
{
// The tree being written and the identifiers written so far.
struct PresetWriteContext
{
    // written collects every identifier set so far, so the reset loop can skip them.
    juce::AudioProcessorValueTreeState& state;
    juce::StringArray written;
};

void setPresetParameter (PresetWriteContext& context, const juce::String& identifier, float value)
{
    // An identifier with no parameter is skipped and not recorded.
    auto* parameter = context.state.getParameter (identifier);

    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // snapToLegalValue brings the value into the parameter's range and onto its steps;
    // convertTo0to1 then gives the normalised value that setValueNotifyingHost expects. For
    // example, 4 on a range of 0 to 8 with step 1 becomes 0.5.
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    // The identifier is recorded even when the value was clamped, so the reset loop leaves it as
    // written.
    context.written.add (identifier);
}

void applyPresetScale (PresetWriteContext& context, char prefix, int noteMask, int restMask,
                       int octMin, int octMax, int velMin, int velMax)
{
    // With prefix 'a' the identifiers are aNote0 to aNote11, aRest0 to aRest5, aOctMin, aOctMax,
    // aVelMin and aVelMax.
    const juce::String id = juce::String::charToString (static_cast<juce::juce_wchar> (prefix));
    // Example with the major mask 2741: bit 1 is clear and gives 0.0, bit 2 is set and gives 1.0.
    const auto bit = [] (int mask, int index) { return ((mask >> index) & 1) != 0 ? 1.0f : 0.0f; };

    for (int i = 0; i < 12; ++i)
        setPresetParameter (context, id + "Note" + juce::String (i), bit (noteMask, i));

    // Only bits 0 to 5 of the rest mask are read; any higher bits have no effect.
    for (int j = 0; j < 6; ++j)
        setPresetParameter (context, id + "Rest" + juce::String (j), bit (restMask, j));

    setPresetParameter (context, id + "OctMin", (float) octMin);
    setPresetParameter (context, id + "OctMax", (float) octMax);
    setPresetParameter (context, id + "VelMin", (float) velMin);
    setPresetParameter (context, id + "VelMax", (float) velMax);
}
} // namespace

void applyFactoryPreset (juce::AudioProcessorValueTreeState& state, const FactoryPreset& preset, bool writeMorphPos)
{
    PresetWriteContext context { state, {} };
    const auto set = [&context] (const char* identifier, float value) { setPresetParameter (context, identifier, value); };

    applyPresetScale (context, 'a', preset.aNoteMask, preset.aRestMask,
                      preset.aOctMin, preset.aOctMax, preset.aVelMin, preset.aVelMax);
    applyPresetScale (context, 'b', preset.bNoteMask, preset.bRestMask,
                      preset.bOctMin, preset.bOctMax, preset.bVelMin, preset.bVelMax);

    set ("intervalMode", (float) preset.intervalMode);
    set ("intervalSync", (float) preset.intervalSync);
    set ("intervalFree", preset.intervalFree);
    set ("lengthMode", (float) preset.lengthMode);
    set ("lengthSync", (float) preset.lengthSync);
    set ("lengthFree", preset.lengthFree);
    set ("morphDurMode", (float) preset.morphDurMode);
    set ("morphDurBars", (float) preset.morphDurBars);
    set ("morphDurFree", preset.morphDurFree);
    set ("morphMode", (float) preset.morphMode);
    set ("morphCurve", (float) preset.morphCurve);
    // Without writeMorphPos the identifier is still recorded, so the reset loop leaves morphPos at
    // its current value.
    if (writeMorphPos)
        set ("morphPos", factoryPresetMorphPos);
    else
        context.written.add ("morphPos"); // and so not put back to its default either
    set ("autoSweep", (float) preset.autoSweep);
    set ("aRoot", (float) preset.aRoot);
    set ("bRoot", (float) preset.bRoot);

    // Everything the record does not name goes back to its default.
    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID().isNotEmpty() && ! context.written.contains (ranged->getParameterID()))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
}
