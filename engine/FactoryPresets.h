#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <vector>

// One factory preset: both scales, the timing and the auto-sweep. Parameters a record does not
// name go back to their defaults when it is applied.
struct FactoryPreset
{
    const char* name;
    int aNoteMask, bNoteMask;
    int aRestMask, bRestMask;
    int aOctMin, aOctMax, bOctMin, bOctMax;
    int aVelMin, aVelMax, bVelMin, bVelMax;
    int intervalMode, intervalSync, lengthMode, lengthSync;
    int autoSweep;
    int morphDurMode, morphDurBars;
    float morphDurFree;
    int morphMode, morphCurve;
    int aRoot, bRoot;
    float intervalFree, lengthFree;
};

// Bit (index mod 32) set for every index in the list.
int maskFromIndices (std::initializer_list<int> indices);

std::vector<FactoryPreset> buildFactoryPresets();

// The ten factory presets, built once on first use (thread-safe) and kept until exit.
const std::vector<FactoryPreset>& getFactoryPresets();

// Every preset starts at Vazad A.
constexpr float factoryPresetMorphPos = 0.0f;

// Writes every parameter of the processor with host notification: the record's values, morphPos 0,
// and the default value for each parameter the record does not name. Without `writeMorphPos`
// morphPos is left as it is, for a restore that leaves it to a sweep's write-back in flight.
void applyFactoryPreset (juce::AudioProcessorValueTreeState& state, const FactoryPreset& preset,
                         bool writeMorphPos = true);
