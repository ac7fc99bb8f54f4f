/*
 * Copies one scale's raw parameters into a snapshot, listing the on toggles in increasing order
 * and putting the octave and velocity ranges in order.
 */
#include "engine/ScaleSnapshot.h"

#include "engine/Timing.h"

#include <algorithm>

void readScaleSnapshot (const ScaleParameters& params, ScaleSnapshot& out) noexcept
{
    out.noteCount = 0;

    for (int i = 0; i < 12; ++i)
        if (isOn (*params.notes[i]))
            out.noteIndices[out.noteCount++] = i;

    out.restCount = 0;

    for (int j = 0; j < 6; ++j)
        if (isOn (*params.rests[j]))
            out.restIndices[out.restCount++] = j;

    out.octMin = truncatedValue (*params.octMin);
    out.octMax = std::max (out.octMin, truncatedValue (*params.octMax));

    const int velMin = truncatedValue (*params.velMin);
    // Any raw minimum below 2, zero or negative included, becomes 1, so no note gets velocity 0.
    out.velMin = velMin < 2 ? 1 : velMin;
    out.velMax = std::max (out.velMin, truncatedValue (*params.velMax));
    out.root = truncatedValue (*params.root);
}
