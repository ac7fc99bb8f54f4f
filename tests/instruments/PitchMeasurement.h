#pragma once

#include <cmath>
#include <vector>

// Pitch of a steady tone: the lag of the strongest normalised autocorrelation between
// sampleRate / (expected x 1.3) and sampleRate / (expected / 1.3), refined by a parabola.
inline double measurePitch (const std::vector<float>& x, double sampleRate, double expected)
{
    const auto correlation = [&] (int lag)
    {
        double sum = 0.0, energyA = 0.0, energyB = 0.0;

        for (size_t i = 0; i + (size_t) lag < x.size(); ++i)
        {
            sum += (double) x[i] * x[i + (size_t) lag];
            energyA += (double) x[i] * x[i];
            energyB += (double) x[i + (size_t) lag] * x[i + (size_t) lag];
        }

        return energyA > 0.0 && energyB > 0.0 ? sum / std::sqrt (energyA * energyB) : 0.0;
    };

    const int shortest = (int) std::floor (sampleRate / (expected * 1.3));
    const int longest = (int) std::ceil (sampleRate / (expected / 1.3));
    int best = shortest;
    double bestValue = -2.0;

    for (int lag = shortest; lag <= longest; ++lag)
        if (const double value = correlation (lag); value > bestValue)
        {
            bestValue = value;
            best = lag;
        }

    const double before = correlation (best - 1), after = correlation (best + 1);
    const double curvature = before - 2.0 * bestValue + after;
    const double offset = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
    return sampleRate / (best + offset);
}
