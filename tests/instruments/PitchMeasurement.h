#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

// Normalised autocorrelation of x at a lag.
inline double normalisedCorrelation (const std::vector<float>& x, int lag)
{
    double sum = 0.0, energyA = 0.0, energyB = 0.0;

    for (size_t i = 0; i + (size_t) lag < x.size(); ++i)
    {
        sum += (double) x[i] * x[i + (size_t) lag];
        energyA += (double) x[i] * x[i];
        energyB += (double) x[i + (size_t) lag] * x[i + (size_t) lag];
    }

    return energyA > 0.0 && energyB > 0.0 ? sum / std::sqrt (energyA * energyB) : 0.0;
}

// The lag of the strongest normalised autocorrelation from shortest to longest, refined by a parabola.
inline double strongestLag (const std::vector<float>& x, int shortest, int longest)
{
    int best = shortest;
    double bestValue = -2.0;

    for (int lag = shortest; lag <= longest; ++lag)
        if (const double value = normalisedCorrelation (x, lag); value > bestValue)
        {
            bestValue = value;
            best = lag;
        }

    const double before = normalisedCorrelation (x, best - 1), after = normalisedCorrelation (x, best + 1);
    const double curvature = before - 2.0 * bestValue + after;
    const double offset = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
    return best + offset;
}

// Pitch of a steady tone: the lag of the strongest normalised autocorrelation between
// sampleRate / (expected x 1.3) and sampleRate / (expected / 1.3), refined by a parabola.
inline double measurePitch (const std::vector<float>& x, double sampleRate, double expected)
{
    const int shortest = (int) std::floor (sampleRate / (expected * 1.3));
    const int longest = (int) std::ceil (sampleRate / (expected / 1.3));
    return sampleRate / strongestLag (x, shortest, longest);
}

// Pitch of a tone of a few samples per period, to a small fraction of a cent: measurePitch, then the
// correlation peak of 4, 16, 64 ... periods (as far as a quarter of the signal's length reaches), each
// found near where the previous estimate puts it. The signal's mean is removed first.
inline double measurePitchOverPeriods (std::vector<float> x, double sampleRate, double expected)
{
    const float mean = std::accumulate (x.begin(), x.end(), 0.0f) / static_cast<float> (x.size());
    for (auto& sample : x)
        sample -= mean;

    double period = sampleRate / measurePitch (x, sampleRate, expected);

    for (int periods = 4; periods * period < 0.25 * static_cast<double> (x.size()); periods *= 4)
    {
        const double centre = periods * period;
        const double reach = std::max (1.0, 0.25 * period);
        period = strongestLag (x, (int) std::floor (centre - reach), (int) std::ceil (centre + reach)) / periods;
    }

    return sampleRate / period;
}
