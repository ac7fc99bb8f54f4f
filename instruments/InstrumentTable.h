#pragma once

#include <juce_core/juce_core.h>

#include <array>

// One built-in instrument: its id (the table index), output-menu section, output key and name.
struct InstrumentEntry
{
    int id;
    int group; // 0 = SYNTH, 1 = INSTRUMENT
    const char* key;
    const char* name;
};

inline constexpr int numInstruments = 10;
inline constexpr int pianoInstrumentId = 4;

extern const std::array<InstrumentEntry, numInstruments> instrumentTable;

// The id of the instrument with exactly this key, or -1 (a MIDI device identifier, or empty).
int findInstrumentId (const juce::String& key);

// The key of the instrument with this id; "synth" for any id outside the table.
juce::String instrumentKeyForId (int id);

// "INSTRUMENT" for group 1, "SYNTH" for every other value.
const char* instrumentGroupName (int group);
