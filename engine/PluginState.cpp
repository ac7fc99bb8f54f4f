#include "engine/PluginState.h"

#include "engine/FactoryPresets.h"
#include "engine/QuorAudioProcessor.h"
#include "engine/SafeXml.h"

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

// Plain decimal numbers as JUCE writes them ("0.5", "-12", "1e-05"), nothing else.
bool isDecimalNumberText (const juce::String& text)
{
    auto p = text.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    int mantissaDigits = 0;

    while (p.isDigit()) { ++p; ++mantissaDigits; }

    if (*p == '.')
    {
        ++p;
        while (p.isDigit()) { ++p; ++mantissaDigits; }
    }

    if (mantissaDigits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (! p.isDigit())
            return false;

        while (p.isDigit())
            ++p;
    }

    return p.isEmpty();
}

// A value JUCE would turn into a usable float: a NaN would pass the parameters' range clamping, a
// value beyond the float range would not convert, and text that is no number would read as 0.
bool isUsableParameterValue (const juce::var& value)
{
    double number = 0.0;

    if (value.isInt() || value.isInt64() || value.isBool() || value.isDouble())
        number = static_cast<double> (value);
    else if (value.isString() && isDecimalNumberText (value.toString().trim()))
        number = value.toString().getDoubleValue();
    else
        return false;

    return std::isfinite (number) && std::abs (number) <= std::numeric_limits<float>::max();
}

// JUCE's parameter tree binds every child whose id names a parameter, whatever its type. Only PARAM
// entries may do that: other children naming a parameter are dropped. A PARAM entry whose value is
// unusable is dropped when another entry sets its parameter, and otherwise given the parameter's
// current value (an entry left out entirely would reset the parameter to its default).
void keepOnlyUsableParameterEntries (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    enum class Entry { other, dropped, unusable, usable };

    const auto numChildren = tree.getNumChildren();
    std::vector<Entry> entries ((size_t) numChildren, Entry::other);
    std::vector<juce::RangedAudioParameter*> parameters ((size_t) numChildren, nullptr);
    std::vector<bool> hasUsableEntry ((size_t) state.processor.getParameters().size(), false);

    for (int i = 0; i < numChildren; ++i)
    {
        const auto child = tree.getChild (i);
        auto* parameter = state.getParameter (child[paramIdId].toString());

        if (parameter == nullptr)
            continue;

        parameters[(size_t) i] = parameter;

        if (! child.hasType (paramType))
        {
            entries[(size_t) i] = Entry::dropped;
        }
        else if (child.hasProperty (paramValueId) && ! isUsableParameterValue (child[paramValueId]))
        {
            entries[(size_t) i] = Entry::unusable;
        }
        else
        {
            entries[(size_t) i] = Entry::usable;
            hasUsableEntry[(size_t) parameter->getParameterIndex()] = true;
        }
    }

    for (int i = numChildren; --i >= 0;)
    {
        const auto entry = entries[(size_t) i];
        auto* parameter = parameters[(size_t) i];

        if (entry == Entry::dropped || (entry == Entry::unusable && hasUsableEntry[(size_t) parameter->getParameterIndex()]))
            tree.removeChild (i, nullptr);
        else if (entry == Entry::unusable)
            tree.getChild (i).setProperty (paramValueId, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    }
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

int learnedControllerFrom (const juce::var& value)
{
    const int controller = value;
    return juce::isPositiveAndBelow (controller, 128) ? controller : -1;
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

    // A root whose tag differs only in case is accepted, but the live tree keeps its own type, or
    // the next save would write the other spelling.
    if (tree.getType() != state.state.getType())
    {
        juce::ValueTree renamed (state.state.getType());
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = renamed;
    }

    keepOnlyUsableParameterEntries (state, tree);

    // The generator takes the restored settings as a fresh start, not as the user's switching.
    auto* processor = dynamic_cast<QuorAudioProcessor*> (&state.processor);
    std::optional<QuorAudioProcessor::ParameterRestoreScope> restoring;

    if (processor != nullptr)
        restoring.emplace (*processor);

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

    processor.morphCC.exchange (learnedControllerFrom (tree.getProperty (morphCCId, -1)));

    if (tree.hasProperty (currentPresetId))
    {
        processor.currentPreset.exchange (static_cast<int> (tree[currentPresetId]));
    }
    else
    {
        applyFactoryPreset (processor.valueTreeState, getFactoryPresets().front());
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
