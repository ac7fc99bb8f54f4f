#include "instruments/Oscillators.h"
#include "instruments/PhaseRotorRuns.h"

#include <algorithm>
#include <cmath>

void PhaseRotor::setStep (double step) noexcept
{
    for (int j = 0; j < lanes; ++j)
    {
        laneCos[(std::size_t) j] = std::cos (j * step);
        laneSin[(std::size_t) j] = std::sin (j * step);
    }

    strideCos = std::cos (lanes * step);
    strideSin = std::sin (lanes * step);
}

void PhaseRotor::seed (double start) noexcept
{
    const double c = std::cos (start), s = std::sin (start);

    for (std::size_t j = 0; j < lanes; ++j)
    {
        runSin[j] = s * laneCos[j] + c * laneSin[j];
        runCos[j] = c * laneCos[j] - s * laneSin[j];
    }
}

QUOR_VECTOR_LOOPS void PhaseRotor::next (float* sinOut, float* cosOut, int n) noexcept
{
    if (cosOut != nullptr)
        runRotors<1, 1u> (this, &sinOut, &cosOut, n);
    else
        runRotors<1, 0u> (this, &sinOut, &cosOut, n);
}

QUOR_VECTOR_LOOPS void PhaseRotor::next (double* sinOut, int n) noexcept
{
    runRotors<1, 0u> (this, &sinOut, &sinOut, n);
}

void PhaseRotor::fill (double start, float* sinOut, float* cosOut, int n) const noexcept
{
    auto copy = *this;
    copy.seed (start);
    copy.next (sinOut, cosOut, n);
}

void PhaseRotor::fill (double start, double* sinOut, int n) const noexcept
{
    auto copy = *this;
    copy.seed (start);
    copy.next (sinOut, n);
}

QUOR_VECTOR_LOOPS void sinCosOfPhases (const double* x, double scale, float* sinOut, float* cosOut, int n) noexcept
{
    constexpr double twoOverPi = 0.63661977236758134308;
    constexpr double roundMagic = 6755399441055744.0; // 1.5 · 2^52: adding it rounds to an integer
    constexpr double piOver2Hi = 1.5707963267341256;  // 33 bits, so q · piOver2Hi is exact
    constexpr double piOver2Lo = 6.077100506506192e-11;

    for (int k = 0; k < n; ++k)
    {
        const double a = scale * x[k];
        const double q = (a * twoOverPi + roundMagic) - roundMagic;
        const double r = (a - q * piOver2Hi) - q * piOver2Lo; // |r| <= pi/4

        // Quadrant q mod 4 (q is an integer, so q/4 has a fraction of 0, 1/4, 1/2 or 3/4).
        const double quarterFloor = (q * 0.25 - 0.375 + roundMagic) - roundMagic;
        const double quadrant = q - 4.0 * quarterFloor;

        const double r2 = r * r;
        const double sinR = r + r * r2 * (-1.0 / 6.0 + r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0 + r2 * (-1.0 / 39916800.0)))));
        const double cosR = 1.0 + r2 * (-0.5 + r2 * (1.0 / 24.0 + r2 * (-1.0 / 720.0 + r2 * (1.0 / 40320.0 + r2 * (-1.0 / 3628800.0)))));

        // cos and sin of quadrant · pi/2: 1, 0, -1, 0 and 0, 1, 0, -1.
        const double cq = std::abs (quadrant - 2.0) - 1.0;
        const double sq = 1.0 - std::abs (quadrant - 1.0);

        sinOut[k] = static_cast<float> (cq * sinR + sq * cosR);
        cosOut[k] = static_cast<float> (cq * cosR - sq * sinR);
    }
}

int advancePhaseExactly (double& phase, double increment, double limit, int maxSteps) noexcept
{
    double p = phase;
    int taken = 0;

    while (taken < maxSteps)
    {
        // One plain step: it may cross the limit or into the next binade.
        p += increment;
        ++taken;

        if (p > limit || taken == maxSteps)
            break;

        // p lies in [2^(e-1), 2^e), a grid of ulp. While the sums stay inside it, p + increment rounds
        // to p + step every time, unless increment sits exactly half way between two grid points.
        int exponent = 0;
        std::frexp (p, &exponent);
        const double top = std::ldexp (1.0, exponent);
        const double ulp = std::ldexp (1.0, exponent - 53);
        const double step = (p + increment) - p;

        if (p + increment >= top || step <= 0.0 || std::abs (increment - step) == 0.5 * ulp)
            continue;

        // Steps that end at or below both the limit and top - ulp (so the step after them still
        // rounds on this grid); one fewer than the quotient, against its rounding.
        const double room = std::min (limit, top - ulp) - p;
        const double run = std::min (std::floor (room / step) - 1.0, static_cast<double> (maxSteps - taken));

        if (run >= 1.0)
        {
            p += run * step;
            taken += static_cast<int> (run);
        }
    }

    phase = p;
    return taken;
}

int sawPartialCount (double frequency, double sampleRate) noexcept
{
    return static_cast<int> (std::clamp (0.35 * sampleRate / std::max (frequency, 20.0), 3.0, 9.0));
}
