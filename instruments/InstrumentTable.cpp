/*
 * Holds the ten built-in instruments and maps keys to ids and back by linear search, falling back
 * to -1 for an unknown key and to "synth" for an unknown id.
 */
#include "instruments/InstrumentTable.h"

// Each entry's id equals its index, in menu order: the four group 0 entries, then the six group 1
// entries.
const std::array<InstrumentEntry, numInstruments> instrumentTable { {
    { 0, 0, "synth", "Warm Pad" },
    { 1, 0, "synth:saw", "Soft Saw" },
    { 2, 0, "synth:sine", "Pure Sine" },
    { 3, 0, "synth:triangle", "Triangle" },
    { 4, 1, "piano", "Piano" },
    { 5, 1, "synth:epiano", "E-Piano" },
    { 6, 1, "synth:organ", "Organ" },
    { 7, 1, "synth:strings", "Strings" },
    { 8, 1, "synth:pluck", "Pluck" },
    { 9, 1, "synth:bells", "Bells" },
} };

int findInstrumentId (const juce::String& key)
{
    for (const auto& entry : instrumentTable)
        if (key == juce::String::fromUTF8 (entry.key))
            return entry.id;

    return -1;
}

juce::String instrumentKeyForId (int id)
{
    for (const auto& entry : instrumentTable)
        if (entry.id == id)
            return juce::String::fromUTF8 (entry.key);

    return "synth";
}

const char* instrumentGroupName (int group)
{
    return group == 1 ? "INSTRUMENT" : "SYNTH";
}
