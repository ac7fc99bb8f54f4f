#pragma once

#include "engine/ScaleParameters.h"

// One scale's settings, copied once per block so that every event of the block sees the same scale.
// The ranges are put in order: velocities start at 1 and no maximum lies below its minimum.
struct ScaleSnapshot
{
    int noteIndices[12] {}; // toggles that are on (semitones above the root), in increasing order
    int noteCount = 0;
    int restIndices[6] {}; // rest toggles that are on, in increasing order
    int restCount = 0;
    int octMin = 0;
    int octMax = 0;
    int velMin = 1;
    int velMax = 127;
    int root = 0; // 0..11, C .. B
};

void readScaleSnapshot (const ScaleParameters& params, ScaleSnapshot& out) noexcept;
