#pragma once

#include <cmath>

// Linear gain of the built-in sound for the synthVol parameter in decibels; silent at -100 dB and
// below.
inline float synthGainForVolume (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}
