/*
 * Follows which factory preset is lit and whether its parameters have moved since. presetApplied
 * and noticePresetChange clear the snapshot and start a countdown. detectModification, called each
 * tick after noticePresetChange, counts that down, takes the snapshot, and then compares against
 * it. Two helpers set the panels' opacities from the morph position.
 */
#include "editor/PresetTracking.h"

#include <cmath>

namespace editor
{
void PresetTracker::presetApplied (int index)
{
    lastSeenPreset = index;
    presetSnapshot.clear();
    snapshotCountdown = ticksAfterButton;
}

std::optional<int> PresetTracker::noticePresetChange (int currentPreset)
{
    if (currentPreset == lastSeenPreset)
        return std::nullopt;

    lastSeenPreset = currentPreset;
    presetSnapshot.clear();

    // A preset index below zero (none lit) starts no new countdown.
    if (currentPreset >= 0)
        snapshotCountdown = ticksAfterOutsideChange;

    return currentPreset;
}

std::optional<int> PresetTracker::detectModification (std::atomic<int>& currentPreset,
                                                      const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    if (snapshotCountdown > 0)
    {
        if (--snapshotCountdown == 0)
        {
            presetSnapshot.clear();
            presetSnapshot.reserve ((size_t) parameters.size());

            for (auto* parameter : parameters)
                presetSnapshot.push_back (parameter->getValue());
        }

        return std::nullopt;
    }

    // Before any snapshot the vector is empty, so count is 0 and nothing is compared.
    const auto count = std::min ((size_t) parameters.size(), presetSnapshot.size());

    for (size_t i = 0; i < count; ++i)
    {
        if (std::abs (parameters[(int) i]->getValue() - presetSnapshot[i]) > tolerance)
        {
            presetSnapshot.clear();
            currentPreset.exchange (-1);
            // Matching the value just stored, so the next noticePresetChange reports no change.
            lastSeenPreset = -1;
            return -1;
        }
    }

    return std::nullopt;
}

bool easeToward (float& value, float target)
{
    // Example: from 0 toward 1 the value goes 0.35, then 0.5775, and so on, until it is within
    // 0.004 and snaps to 1.
    value += (target - value) * 0.35f;

    if (std::abs (target - value) < 0.004f)
    {
        value = target;
        return false;
    }

    return true;
}

PanelAlphaTargets panelAlphaTargetsFor (float m)
{
    // Example: m = 99.97 gives a = 0.35 and b = 1; m = 50 gives both 1.
    return { m >= 99.95f ? dimmedPanelAlpha : 1.0f, m <= 0.05f ? dimmedPanelAlpha : 1.0f };
}
} // namespace editor
