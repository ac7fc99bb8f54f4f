#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>
#include <vector>

namespace editor
{
// Follows the current factory preset and notices when the user changes its settings: a few ticks
// after a preset was applied it takes a snapshot of every parameter, and the first parameter that
// later moves away from it by more than 0.004 (normalised) marks the preset as modified.
class PresetTracker
{
public:
    static constexpr int ticksAfterButton = 4;
    static constexpr int ticksAfterOutsideChange = 2;
    static constexpr float tolerance = 0.004f;

    // A preset button applied preset `index`: its button is lit by the caller.
    void presetApplied (int index);

    // First half of a timer tick: when currentPreset changed since the last tick, returns the preset
    // whose button should now be lit (-1 none).
    std::optional<int> noticePresetChange (int currentPreset);

    // Second half of a timer tick: counts down to the snapshot, or compares with it. Returns -1 when
    // the preset was found modified: currentPreset has then been set to -1 and the buttons should
    // go dark.
    std::optional<int> detectModification (std::atomic<int>& currentPreset,
                                           const juce::Array<juce::AudioProcessorParameter*>& parameters);

    int lastSeenPreset = -2; // -2 so the first tick always sees a change
    int snapshotCountdown = 0;
    std::vector<float> presetSnapshot;
};

// Panel fades: the scale that the morph position has left dims to this opacity.
inline constexpr float dimmedPanelAlpha = 0.35f;

// Moves value 0.35 of the way to target and snaps within 0.004; true while it still moves.
bool easeToward (float& value, float target);

struct PanelAlphaTargets
{
    float a = 1.0f, b = 1.0f;
};

// Vazad A dims at the B end (99.95 % and above), Vazad B at the A end (0.05 % and below).
PanelAlphaTargets panelAlphaTargetsFor (float morphPercent);
} // namespace editor
