#include "instruments/Oscillators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
int advanceOneByOne (double& phase, double increment, double limit, int maxSteps)
{
    int taken = 0;
    while (taken < maxSteps)
    {
        phase += increment;
        ++taken;
        if (phase > limit)
            break;
    }
    return taken;
}
} // namespace

TEST (Oscillators, PhaseRunsRoundExactlyLikeOneAdditionPerStep)
{
    constexpr double wrapLimit = 1024.0 * 6.283185307179586;
    constexpr double noLimit = std::numeric_limits<double>::infinity();
    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> start (0.0, 6500.0), logIncrement (-7.0, 0.6);
    std::uniform_int_distribution<int> steps (1, 20000);

    for (int i = 0; i < 3000; ++i)
    {
        const double increment = std::exp (logIncrement (random));
        double fast = i % 5 == 0 ? 0.0 : start (random), slow = fast;
        const double limit = i % 2 == 0 ? wrapLimit : noLimit;
        const int maxSteps = steps (random);

        const int fastSteps = advancePhaseExactly (fast, increment, limit, maxSteps);
        const int slowSteps = advanceOneByOne (slow, increment, limit, maxSteps);
        ASSERT_EQ (fastSteps, slowSteps) << i;
        ASSERT_EQ (fast, slow) << i; // bit for bit
    }

    // Increments half way between two grid points round to even, step by step.
    const double ulp = std::ldexp (1.0, -40); // grid of [4096, 8192)
    for (double first : { 4096.0, 4096.0 + ulp })
    {
        double fast = first, slow = first;
        advancePhaseExactly (fast, 1.5 * ulp, noLimit, 1000);
        advanceOneByOne (slow, 1.5 * ulp, noLimit, 1000);
        EXPECT_EQ (fast, slow);
    }
}

TEST (Oscillators, RotorAndPolynomialSinesMatchTheLibrary)
{
    PhaseRotor rotor;
    const double step = 0.0123456789;
    rotor.setStep (step);
    std::vector<float> s (1024), c (1024);
    std::vector<double> sd (1024);
    rotor.fill (6000.5, s.data(), c.data(), 1000);
    rotor.fill (6000.5, sd.data(), 1000);

    std::vector<double> phases (1000);
    std::vector<float> ps (1000), pc (1000);
    for (int k = 0; k < 1000; ++k)
        phases[(size_t) k] = 6000.5 + k * 3.1;
    sinCosOfPhases (phases.data(), 0.5, ps.data(), pc.data(), 1000);

    for (size_t k = 0; k < 1000; ++k)
    {
        const double x = 6000.5 + static_cast<double> (k) * step;
        EXPECT_NEAR (s[k], std::sin (x), 2e-7);
        EXPECT_NEAR (c[k], std::cos (x), 2e-7);
        EXPECT_NEAR (sd[k], std::sin (x), 1e-11);
        EXPECT_NEAR (ps[k], std::sin (0.5 * phases[k]), 2e-7);
        EXPECT_NEAR (pc[k], std::cos (0.5 * phases[k]), 2e-7);
    }
}
