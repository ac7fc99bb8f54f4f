#include "engine/PluginState.h"

#include "engine/FactoryPresets.h"
#include "engine/QuorAudioProcessor.h"
#include "engine/SafeXml.h"

#include <cmath>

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

// A state tree is two levels deep; anything far deeper is not a state.
constexpr int maxStateXmlDepth = 32;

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

bool isFiniteNumber (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return true;

    if (value.isDouble())
        return std::isfinite (static_cast<double> (value));

    if (value.isString())
    {
        const auto text = value.toString().trim();
        return isDecimalNumberText (text) && std::isfinite (text.getDoubleValue());
    }

    return false;
}

bool isUnusableParameterEntry (const juce::AudioProcessorValueTreeState& state, const juce::ValueTree& child)
{
    return child.hasType (paramType) && child.hasProperty (paramValueId)
           && state.getParameter (child[paramIdId].toString()) != nullptr
           && ! isFiniteNumber (child[paramValueId]);
}

// A NaN would pass JUCE's range clamping and reach the parameter, and text that is no number would
// read as 0. Such an entry is dropped when another entry sets its parameter, and otherwise given the
// parameter's current value (an entry left out entirely would reset the parameter to its default).
void dropUnusableParameterValues (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    juce::StringArray idsWithUsableEntries;

    for (const auto& child : tree)
        if (child.hasType (paramType) && ! isUnusableParameterEntry (state, child))
            idsWithUsableEntries.add (child[paramIdId].toString());

    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);

        if (! isUnusableParameterEntry (state, child))
            continue;

        const auto id = child[paramIdId].toString();

        if (idsWithUsableEntries.contains (id))
            tree.removeChild (i, nullptr);
        else
            child.setProperty (paramValueId, state.getRawParameterValue (id)->load(), nullptr);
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

    // The parser stops at a zero byte: the text ends there.
    const char* text = bytes + 8;
    const int available = juce::jmin (storedLength, sizeInBytes - 8);
    const int length = static_cast<int> (std::find (text, text + available, 0) - text);

    if (length == 0 || ! juce::CharPointer_UTF8::isValidString (text, length))
        return {};

    return parseXmlSafely (juce::String::fromUTF8 (text, length), maxStateXmlDepth);
}

bool restoreParametersFromTree (juce::AudioProcessorValueTreeState& state, juce::ValueTree tree)
{
    if (! tree.isValid() || ! tree.getType().toString().equalsIgnoreCase (state.state.getType().toString()))
        return false;

    // A root whose tag differs only in case is accepted, but the live tree keeps its own type, or
    // the next save would write the other spelling.
    if (tree.getType() != state.state.getType())
    {
        juce::ValueTree renamed (state.state.getType());
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = renamed;
    }

    dropUnusableParameterValues (state, tree);
    state.replaceState (tree);
    return true;
}

bool restoreParametersFromXml (juce::AudioProcessorValueTreeState& state, const juce::XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase (state.state.getType().toString()))
        return false;

    return restoreParametersFromTree (state, treeFromXmlWithoutText (xml));
}

bool applyStateXml (QuorAudioProcessor& processor, const juce::XmlElement& xml)
{
    if (! restoreParametersFromXml (processor.valueTreeState, xml))
        return false;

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
