#pragma once

#include "engine/QuorAudioProcessor.h"

// Inputs far larger than any saved state, built the way a careless or hostile writer would: one
// element with very many attributes, or very many parameter entries. Used by the state tests (which
// check that such input is refused or applied correctly) and by the state benchmark.

// A QuorState tree whose root carries `rootAttributes` attributes in all (stateVersion, currentPreset
// -1, then r0="0" r1="0" ...) and `entries` PARAM entries cycling through the processor's
// parameters. Each entry sets its parameter's default value, or `oddValue` for every second entry
// when that is given, and carries `extraAttributes` more attributes named after the entry.
inline juce::String oversizedStateXml (QuorAudioProcessor& processor, int rootAttributes, int entries,
                                       const juce::String& oddValue = {}, int extraAttributes = 0)
{
    juce::StringArray ids, defaults;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ids.add (ranged->paramID);
        defaults.add (juce::String (ranged->convertFrom0to1 (ranged->getDefaultValue())));
    }

    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QuorState stateVersion=\"2\" currentPreset=\"-1\"";

    for (int i = 2; i < rootAttributes; ++i)
        out << " r" << (i - 2) << "=\"0\"";

    out << ">";

    for (int i = 0; i < entries; ++i)
    {
        const auto value = i % 2 == 1 && oddValue.isNotEmpty() ? oddValue : defaults[i % ids.size()];
        out << "<PARAM id=\"" << ids[i % ids.size()] << "\" value=\"" << value << "\"";

        for (int k = 0; k < extraAttributes; ++k)
            out << " e" << i << "_" << k << "=\"0\"";

        out << "/>";
    }

    out << "</QuorState>\r\n";
    return out.toString();
}

// The binary block a host would hand to setStateInformation for the XML text.
inline juce::MemoryBlock stateBlockWithXml (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    const auto utf8 = xml.toUTF8();
    const auto length = static_cast<int> (utf8.sizeInBytes() - 1);
    out.writeInt (0x21324356);
    out.writeInt (length);
    out.write (utf8.getAddress(), static_cast<size_t> (length));
    out.writeByte (0);
    out.flush();
    return block;
}
