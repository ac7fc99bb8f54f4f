/*
 * Tests the oscillator helpers against plain reference computations. advancePhaseExactly must
 * match a one-addition-per-step loop in step count and bit for bit in phase, and the rotor and
 * polynomial sines must match std::sin and std::cos within tolerance. RunByDefinition rebuilds a
 * rotor run from the seeded lane values and the stride rotation. overOddSplits drives next,
 * runRotors and runRotorsInto through irregular call lengths after a first call of 0..lanes-1
 * samples, so every lane alignment is met. Buffers padded with guard values also check that
 * nothing is written outside the samples asked for.
 */
#include "instruments/Oscillators.h"
#include "instruments/PhaseRotorRuns.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The reference adds the increment once per step and counts the step that crosses the limit,
// stopping there or after maxSteps; e.g. phase 0, increment 0.4, limit 1 gives 0.4, 0.8, 1.2 and
// returns 3.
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
    // 1024 turns of 2π, about 6433.98; even runs stop at it, odd runs have no limit and take all
    // maxSteps.
    constexpr double wrapLimit = 1024.0 * 6.283185307179586;
    constexpr double noLimit = std::numeric_limits<double>::infinity();
    std::mt19937_64 random (7);
    // Increments are log-uniform from e^-7 (about 0.0009) to e^0.6 (about 1.82); starts up to 6500
    // can already exceed wrapLimit, where both loops take one step and stop.
    std::uniform_real_distribution<double> start (0.0, 6500.0), logIncrement (-7.0, 0.6);
    std::uniform_int_distribution<int> steps (1, 20000);

    for (int i = 0; i < 3000; ++i)
    {
        const double increment = std::exp (logIncrement (random));
        // Every fifth run starts at exactly zero.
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
    // In [4096, 8192) the grid is 2^-40. From 4096 the sum 4096 + 1.5 ulp ties and rounds to the
    // even 4096 + 2 ulp; from 4096 + ulp it reaches 4096 + 2.5 ulp, which also rounds to 4096 + 2
    // ulp. Each later step then moves 2 ulp, not 1.5, and the fast path must reproduce this.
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
    // The phases run from 6000.5 to 9097.4 and are scaled by 0.5 before sin and cos, as the
    // expected values show.
    sinCosOfPhases (phases.data(), 0.5, ps.data(), pc.data(), 1000);

    for (size_t k = 0; k < 1000; ++k)
    {
        // Both fills start at 6000.5 and advance by step per sample, so sample k sits at start +
        // k·step; the double fill is held to 1e-11, the float outputs to 2e-7.
        const double x = 6000.5 + static_cast<double> (k) * step;
        EXPECT_NEAR (s[k], std::sin (x), 2e-7);
        EXPECT_NEAR (c[k], std::cos (x), 2e-7);
        EXPECT_NEAR (sd[k], std::sin (x), 1e-11);
        EXPECT_NEAR (ps[k], std::sin (0.5 * phases[k]), 2e-7);
        EXPECT_NEAR (pc[k], std::cos (0.5 * phases[k]), 2e-7);
    }
}

namespace
{
// A run by its definition: sample 8b + j is lane j of the seeded rotor rotated b times.
struct RunByDefinition
{
    std::vector<double> sines, cosines;

    // Works from copies of the seeded lanes and leaves the rotor itself untouched.
    RunByDefinition (const PhaseRotor& seeded, int n)
    {
        auto c = seeded.runCos;
        auto s = seeded.runSin;

        for (int k = 0; k < n; ++k)
        {
            const auto j = static_cast<size_t> (k % PhaseRotor::lanes);

            // The first group uses the seeded values as they are; each later group first rotates
            // every lane by the stride angle.
            if (k > 0 && j == 0)
            {
                for (size_t lane = 0; lane < c.size(); ++lane)
                {
                    // This is the angle-addition rule. The new cosine is held aside because the
                    // sine update still needs the old c[lane].
                    const double nextCos = c[lane] * seeded.strideCos - s[lane] * seeded.strideSin;
                    s[lane] = s[lane] * seeded.strideCos + c[lane] * seeded.strideSin;
                    c[lane] = nextCos;
                }
            }

            sines.push_back (s[j]);
            cosines.push_back (c[j]);
        }
    }
};

// Calls of these lengths, after a first call of 0..7 samples that leaves the run at each lane.
const std::vector<int> oddSplits { 1, 7, 8, 9, 0, 15, 16, 17, 3, 31, 32, 33, 5, 256, 257, 300, 2, 1000, 6, 13 };

int totalOf (int first)
{
    int total = first;
    for (int length : oddSplits)
        total += length;
    return total;
}

// Calls call (n, position) for a first call of `first` samples and then for each of oddSplits, with
// the samples asked for before it.
template <typename Call>
void overOddSplits (int first, Call&& call)
{
    int position = 0;

    // Split 0 is the first call, so the loop runs one more time than oddSplits has entries;
    // position is the running sum, e.g. first = 3 gives (3, 0), (1, 3), (7, 4), (8, 11).
    for (size_t split = 0; split <= oddSplits.size(); ++split)
    {
        const int n = split == 0 ? first : oddSplits[split - 1];
        call (n, position);
        position += n;
    }
}
} // namespace

// However a run is split into calls, every sample is its lane's value after its group's rotations,
// bit for bit: sines and cosines in float, sines in double.
TEST (Oscillators, RotorRunsGiveTheirLanesValuesWhateverTheSplit)
{
    for (int first = 0; first < PhaseRotor::lanes; ++first)
    {
        PhaseRotor rotor;
        // Step and seed change with first, so each lane alignment also uses a different run.
        rotor.setStep (0.0123456789 + first);
        rotor.seed (1000.25 * first);
        const RunByDefinition expected (rotor, totalOf (first));
        // The copies are taken after seeding, so all three start from one state and each overload
        // is checked against the same expected run.
        PhaseRotor sinesOnly = rotor, doubles = rotor;
        std::vector<float> s (1000), c (1000), alone (1000);
        std::vector<double> d (1000);

        overOddSplits (first, [&] (int n, int position)
        {
            rotor.next (s.data(), c.data(), n);
            // A null cosine pointer must still give the same sines.
            sinesOnly.next (alone.data(), nullptr, n);
            doubles.next (d.data(), n);

            for (int k = 0; k < n; ++k)
            {
                const auto at = static_cast<size_t> (position + k);
                // The expected double is rounded to float and compared exactly.
                ASSERT_EQ (s[(size_t) k], static_cast<float> (expected.sines[at])) << first << " " << at;
                ASSERT_EQ (c[(size_t) k], static_cast<float> (expected.cosines[at])) << first << " " << at;
                ASSERT_EQ (alone[(size_t) k], static_cast<float> (expected.sines[at])) << first << " " << at;
                ASSERT_EQ (d[(size_t) k], expected.sines[at]) << first << " " << at;
            }
        });
    }
}

// Rotors stepped together give each rotor's own run, and write nothing outside the samples asked for.
TEST (Oscillators, RotorsSteppedTogetherGiveTheirOwnRuns)
{
    constexpr int guard = 16;
    // -7 is far from any sine or cosine, so a stray write shows.
    constexpr float untouched = -7.0f;

    for (int first = 0; first < PhaseRotor::lanes; ++first)
    {
        std::array<PhaseRotor, 3> rotors;
        std::vector<RunByDefinition> expected;

        for (size_t i = 0; i < rotors.size(); ++i)
        {
            rotors[i].setStep (0.001 + 0.7 * static_cast<double> (i));
            rotors[i].seed (3.0 * static_cast<double> (i) + first);
            // Built before any stepping, from the freshly seeded state.
            expected.emplace_back (rotors[i], totalOf (first));
        }

        std::vector<std::vector<float>> sines (3), cosines (3);

        overOddSplits (first, [&] (int n, int position)
        {
            float* sinOut[3];
            float* cosOut[3];

            for (size_t i = 0; i < 3; ++i)
            {
                // The buffers are refilled each call with a guard on both sides; the output
                // pointers skip the first guard, so indices -16..-1 and n..n+15 are checked.
                sines[i].assign ((size_t) (n + 2 * guard), untouched);
                cosines[i].assign ((size_t) (n + 2 * guard), untouched);
                sinOut[i] = sines[i].data() + guard;
                cosOut[i] = cosines[i].data() + guard;
            }

            runRotors<3, 0b101u> (rotors.data(), sinOut, cosOut, n); // no cosines for the middle one

            for (size_t i = 0; i < 3; ++i)
            {
                for (int k = -guard; k < n + guard; ++k)
                {
                    // at is read only when asked is true, so negative k never indexes the expected
                    // run.
                    const auto at = static_cast<size_t> (position + k);
                    const bool asked = k >= 0 && k < n;
                    const float sine = sinOut[i][k], cosine = cosOut[i][k];
                    EXPECT_EQ (sine, asked ? static_cast<float> (expected[i].sines[at]) : untouched) << first << " " << i << " " << k;
                    // Bit i of the mask 0b101 decides whether rotor i writes cosines, so only
                    // rotor 1 must leave its cosines untouched.
                    EXPECT_EQ (cosine, asked && i != 1 ? static_cast<float> (expected[i].cosines[at]) : untouched) << first << " " << i << " " << k;
                }
            }
        });
    }
}

// Made from rotors eight samples at a time, every output sample comes from those rotors' own samples
// of its position, and nothing is written past the samples asked for.
TEST (Oscillators, OutputsMadeFromRotorsTakeTheirSamplesWhateverTheSplit)
{
    constexpr int guard = 16;
    constexpr float untouched = -7.0f;

    for (int first = 0; first < PhaseRotor::lanes; ++first)
    {
        std::array<PhaseRotor, 2> rotors;
        rotors[0].setStep (0.02);
        rotors[0].seed (1.0 + first);
        rotors[1].setStep (0.3);
        rotors[1].seed (2.0);
        const RunByDefinition sines (rotors[0], totalOf (first)), cosines (rotors[1], totalOf (first));
        std::vector<float> out;

        overOddSplits (first, [&] (int n, int position)
        {
            // Only the tail is guarded here, since out starts at the first asked sample.
            out.assign ((size_t) (n + guard), untouched);
            // The made sample is rotor 0's sine minus rotor 1's cosine at the same position.
            runRotorsInto<2> (rotors.data(), out.data(), n, [] (const auto* s, const auto* c, auto& made) { made = s[0] - c[1]; });

            for (int k = 0; k < n + guard; ++k)
            {
                const auto at = static_cast<size_t> (position + k);
                // Each expected sample is rounded to float before subtracting, and the comparison
                // is exact.
                const float expected = k < n ? static_cast<float> (sines.sines[at]) - static_cast<float> (cosines.cosines[at]) : untouched;
                ASSERT_EQ (out[(size_t) k], expected) << first << " " << k;
            }
        });
    }
}
