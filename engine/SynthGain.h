#pragma once

#include <cmath>
#include <limits>

// Linear gain of the built-in sound for the synthVol parameter in decibels; silent at -100 dB and
// below.
inline float synthGainForVolume (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

// synthGainForVolume for the audio thread: worked out again only when the volume changes.
struct SynthGainForVolume
{
    float decibels = std::numeric_limits<float>::quiet_NaN();
    float gain = 0.0f;

    float operator() (float newDecibels) noexcept
    {
        if (! (newDecibels == decibels))
        {
            decibels = newDecibels;
            gain = synthGainForVolume (newDecibels);
        }

        return gain;
    }
};
