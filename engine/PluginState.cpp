#include "engine/PluginState.h"

#include "engine/DecimalNumber.h"
#include "engine/FactoryPresets.h"
#include "engine/QuorAudioProcessor.h"
#include "engine/SafeXml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace
{
const juce::Identifier stateVersionId ("stateVersion");
const juce::Identifier morphCCId ("morphCC");
const juce::Identifier standaloneOutputId ("standaloneOutput");
const juce::Identifier currentPresetId ("currentPreset");

// JUCE's parameter entries.
const juce::Identifier paramType ("PARAM");
const juce::Identifier paramIdId ("id");
const juce::Identifier paramValueId ("value");

constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

// A saved state is a few kilobytes: 65 elements two levels deep with 132 attributes. Anything far
// larger is not a state, and refusing it before parsing bounds the time a restore can take.
constexpr int maxStateXmlBytes = 1024 * 1024;
constexpr XmlLimits stateXmlLimits {};

// A root property longer than this is no value the program wrote (numbers, an instrument key or a
// device identifier). Keeping only short ones bounds what a later save writes back.
constexpr int maxRootPropertyLength = 1024;

// The number a value of the tree stands for: a number as it is, text read as plain decimal text
// (never by JUCE's parsers, whose exponent and integer reading overflow on hostile input).
std::optional<double> numberIn (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool() || value.isDouble())
        return static_cast<double> (value);

    if (value.isString())
        return readDecimalNumber (value.toString().trim().toStdString());

    return {};
}

// The number a parameter value stands for, when it is a finite number in the float range: a NaN
// would pass the parameters' range clamping, a value beyond the float range would not convert, and
// text that is no number would read as 0.
std::optional<double> usableParameterNumber (const juce::var& value)
{
    const auto number = numberIn (value);

    if (number && std::isfinite (*number) && std::abs (*number) <= std::numeric_limits<float>::max())
        return number;

    return {};
}

// A root property's whole number within minimum..maximum; nothing for anything else, which then
// keeps the value the processor has.
std::optional<int> wholeNumberIn (const juce::var& value, int minimum, int maximum)
{
    if (const auto number = numberIn (value))
        return wholeNumberWithin (*number, minimum, maximum);

    return {};
}

// One parameter's entry in a tree handed to a restore, and where it stands among the children.
struct ParameterEntry
{
    enum class Kind { none, unusable, withoutValue, number };
    Kind kind = Kind::none;
    double number = 0.0;
    int position = 0;
    juce::RangedAudioParameter* parameter = nullptr;
};

// The tree a restore makes live: the parameter tree's own type, the root properties the program
// knows, and one PARAM entry per parameter that the tree sets, where its last entry stands. The last
// entry of a parameter wins; entries of other types, nested ones and unknown content are dropped,
// so what a restore accepts is saved again within the same limits. A PARAM entry's value is given
// as the number it stands for, so JUCE never parses its text. A parameter whose entries all hold
// values that are no usable number gets its current value (left out entirely, it would go to its
// default); one whose last usable entry has no value goes to its default, as JUCE does.
juce::ValueTree knownContentOf (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& tree)
{
    juce::ValueTree known (state.state.getType());

    // In their order in the tree, which a save keeps.
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree[name];

        if ((name == stateVersionId || name == morphCCId || name == standaloneOutputId || name == currentPresetId)
            && value.toString().length() <= maxRootPropertyLength)
            known.setProperty (name, value, nullptr);
    }

    std::vector<ParameterEntry> entries ((size_t) state.processor.getParameters().size());

    for (int position = 0; position < tree.getNumChildren(); ++position)
    {
        const auto child = tree.getChild (position);

        if (! child.hasType (paramType))
            continue;

        auto* parameter = state.getParameter (child[paramIdId].toString());

        if (parameter == nullptr)
            continue;

        auto& entry = entries[(size_t) parameter->getParameterIndex()];

        if (! child.hasProperty (paramValueId))
            entry = { ParameterEntry::Kind::withoutValue, 0.0, position, parameter };
        else if (const auto number = usableParameterNumber (child[paramValueId]))
            entry = { ParameterEntry::Kind::number, *number, position, parameter };
        else if (entry.kind == ParameterEntry::Kind::none)
            entry = { ParameterEntry::Kind::unusable, 0.0, position, parameter };
    }

    // The entered parameters, in the order of their entries.
    std::erase_if (entries, [] (const ParameterEntry& e) { return e.kind == ParameterEntry::Kind::none; });
    std::sort (entries.begin(), entries.end(),
               [] (const ParameterEntry& a, const ParameterEntry& b) { return a.position < b.position; });

    for (const auto& entry : entries)
    {
        auto* parameter = entry.parameter;
        juce::ValueTree param (paramType);
        param.setProperty (paramIdId, parameter->paramID, nullptr);

        if (entry.kind == ParameterEntry::Kind::number)
            param.setProperty (paramValueId, entry.number, nullptr);
        else if (entry.kind == ParameterEntry::Kind::unusable)
            param.setProperty (paramValueId, parameter->convertFrom0to1 (parameter->getValue()), nullptr);

        known.appendChild (param, nullptr);
    }

    return known;
}

juce::ValueTree treeFromXmlWithoutText (const juce::XmlElement& xml)
{
    juce::ValueTree tree (xml.getTagName());

    for (int i = 0; i < xml.getNumAttributes(); ++i)
        tree.setProperty (xml.getAttributeName (i), xml.getAttributeValue (i), nullptr);

    for (auto* child : xml.getChildIterator())
        if (! child->isTextElement())
            tree.appendChild (treeFromXmlWithoutText (*child), nullptr);

    return tree;
}

// The parameter tree's own type, letter case aside.
bool isParameterTreeType (const juce::AudioProcessorValueTreeState& state, const juce::String& type)
{
    return type.equalsIgnoreCase (state.state.getType().toString());
}
} // namespace

juce::ValueTree createStateTree (QuorAudioProcessor& processor)
{
    auto tree = processor.valueTreeState.copyState();
    tree.setProperty (stateVersionId, 2, nullptr);
    tree.setProperty (morphCCId, processor.morphCC.load(), nullptr);
    tree.setProperty (standaloneOutputId, processor.getOutputId(), nullptr);
    tree.setProperty (currentPresetId, processor.currentPreset.load(), nullptr);
    return tree;
}

void writeStateBlock (QuorAudioProcessor& processor, juce::MemoryBlock& destData)
{
    if (auto xml = createStateTree (processor).createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return {};

    const auto storedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (storedLength <= 0)
        return {};

    // The parser stops at a zero byte: the text ends there. Looking one byte past the limit is
    // enough to tell a text that is too long.
    const char* text = bytes + 8;
    const int available = juce::jmin (storedLength, sizeInBytes - 8, maxStateXmlBytes + 1);
    const int length = static_cast<int> (std::find (text, text + available, 0) - text);

    if (length == 0 || length > maxStateXmlBytes || ! juce::CharPointer_UTF8::isValidString (text, length))
        return {};

    return parseXmlSafely (juce::String::fromUTF8 (text, length), stateXmlLimits);
}

bool restoreParametersFromTree (juce::AudioProcessorValueTreeState& state, juce::ValueTree tree)
{
    if (! tree.isValid() || ! isParameterTreeType (state, tree.getType().toString()))
        return false;

    // Also gives a root whose tag differs only in case the live tree's own type, or the next save
    // would write the other spelling.
    tree = knownContentOf (state, tree);

    // The generator takes the restored settings as a fresh start, not as the user's switching.
    auto* processor = dynamic_cast<QuorAudioProcessor*> (&state.processor);
    std::optional<QuorAudioProcessor::ParameterRestoreScope> restoring;

    if (processor != nullptr)
    {
        restoring.emplace (*processor);
        restoring->restoresMorphPositionOf (tree);
    }

    state.replaceState (tree);
    return true;
}

bool restoreParametersFromXml (juce::AudioProcessorValueTreeState& state, const juce::XmlElement& xml)
{
    if (! isParameterTreeType (state, xml.getTagName()))
        return false;

    return restoreParametersFromTree (state, treeFromXmlWithoutText (xml));
}

bool applyStateXml (QuorAudioProcessor& processor, const juce::XmlElement& xml)
{
    if (! isParameterTreeType (processor.valueTreeState, xml.getTagName()))
        return false;

    // Held until the factory preset of a state without one is in place too.
    QuorAudioProcessor::ParameterRestoreScope restoring (processor);
    restoreParametersFromXml (processor.valueTreeState, xml);

    const auto& tree = processor.valueTreeState.state;

    // A learned controller number, or -1 for none; a state without one has none. A value that is no
    // whole number in range (garbled or hostile) keeps the current one, here and for the preset.
    if (! tree.hasProperty (morphCCId))
        processor.morphCC.exchange (-1);
    else if (const auto controller = wholeNumberIn (tree[morphCCId], -1, 127))
        processor.morphCC.exchange (*controller);

    if (tree.hasProperty (currentPresetId))
    {
        // Any int: a number outside the factory presets makes none of them current.
        if (const auto preset = wholeNumberIn (tree[currentPresetId], std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()))
            processor.currentPreset.exchange (*preset);
    }
    else
    {
        restoring.restoresMorphPosition (factoryPresetMorphPos);
        applyFactoryPreset (processor.valueTreeState, getFactoryPresets().front(),
                            ! restoring.leavesMorphPosition());
        processor.currentPreset.exchange (0);
    }

    // Opening and closing MIDI devices belongs to the message thread. A plug-in never opens one, so
    // there the output is restored on any thread: plug-in hosts (LV2 ones on Linux always) restore
    // on threads of their own, and the chosen instrument would otherwise be lost.
    if (! processor.isStandaloneForm() || juce::MessageManager::existsAndIsCurrentThread())
    {
        const juce::String fallback = processor.isStandaloneForm() ? "synth" : "";
        processor.setOutput (tree.getProperty (standaloneOutputId, fallback).toString());
    }

    return true;
}

void restoreStateBlock (QuorAudioProcessor& processor, const void* data, int sizeInBytes)
{
    if (auto xml = readStateXml (data, sizeInBytes))
        applyStateXml (processor, *xml);
}
