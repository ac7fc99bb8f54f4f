#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

// Block kernels for the voices' oscillators. A voice asks for sines and cosines of a whole block of
// phases at once, so the per-sample loops stay short and vectorise.

// The vectorised loops are also compiled for AVX2 where GCC can pick the variant when the program
// loads (x86-64 Linux); elsewhere they are compiled once for the baseline.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__)
 #define QUOR_VECTOR_LOOPS __attribute__ ((target_clones ("avx2", "default"), flatten))
#else
 #define QUOR_VECTOR_LOOPS
#endif

// Steps e^{i·phase} through a run of samples with a fixed phase step: eight lanes, each rotated by
// eight steps at a time. seed() starts a run at a phase; next() continues it across calls, so where
// one call ends and the next begins never changes a value (each lane is rotated by the same
// operations whatever the lengths asked for).
struct PhaseRotor
{
    static constexpr int lanes = 8;

    std::array<double, lanes> laneCos {}, laneSin {}; // e^{i·j·step}
    double strideCos = 1.0, strideSin = 0.0;          // e^{i·lanes·step}
    std::array<double, lanes> runCos {}, runSin {};   // the next value of each lane
    int nextLane = 0;                                 // lane of the next sample

    void setStep (double step) noexcept;

    // The run continues from start + j·step in lane j.
    void seed (double start) noexcept;

    // sin (and, when cosOut is given, cos) of the run's next n samples.
    void next (float* sinOut, float* cosOut, int n) noexcept;
    void next (double* sinOut, int n) noexcept;

    // sin (and cos) of start + k·step for k in [0, n), leaving this rotor's run alone.
    void fill (double start, float* sinOut, float* cosOut, int n) const noexcept;
    void fill (double start, double* sinOut, int n) const noexcept;
};

namespace rotor_lanes
{
typedef double Quad __attribute__ ((vector_size (4 * sizeof (double))));
typedef float QuadFloats __attribute__ ((vector_size (4 * sizeof (float))));
static_assert (PhaseRotor::lanes == 8);

// Eight lanes as two four-wide vectors (one AVX register each).
struct Lanes
{
    Quad lo, hi;

    static Lanes load (const double* from) noexcept
    {
        Lanes l;
        std::memcpy (&l.lo, from, sizeof (Quad));
        std::memcpy (&l.hi, from + 4, sizeof (Quad));
        return l;
    }

    void storeTo (double* to) const noexcept
    {
        std::memcpy (to, &lo, sizeof (Quad));
        std::memcpy (to + 4, &hi, sizeof (Quad));
    }

    void storeTo (float* to) const noexcept
    {
        const auto narrowLo = __builtin_convertvector (lo, QuadFloats);
        const auto narrowHi = __builtin_convertvector (hi, QuadFloats);
        std::memcpy (to, &narrowLo, sizeof (QuadFloats));
        std::memcpy (to + 4, &narrowHi, sizeof (QuadFloats));
    }
};

// One rotation of eight lanes by e^{i·8·step}: always these multiplications, this subtraction and
// this addition (never fused), so a lane's values do not depend on the code around it.
inline void rotate (Quad& c, Quad& s, double strideCos, double strideSin) noexcept
{
    const Quad nextCos = c * strideCos - s * strideSin;
    s = s * strideCos + c * strideSin;
    c = nextCos;
}

inline void rotate (Lanes& c, Lanes& s, double strideCos, double strideSin) noexcept
{
    rotate (c.lo, s.lo, strideCos, strideSin);
    rotate (c.hi, s.hi, strideCos, strideSin);
}
} // namespace rotor_lanes

// Samples of room a padded rotor output needs before and after the samples asked for.
inline constexpr int rotorOutputSlack = PhaseRotor::lanes - 1;

// Continues the runs of `count` rotors that were seeded together and have been advanced by the same
// lengths since (so they share nextLane) by n samples: sinOut[i][k] (and cosOut[i][k] for the
// rotors whose bit is set in withCos) for k in [0, n), the same values next() gives. Every group of
// eight lanes is written whole, so each output is also written (with values of no use) up to
// rotorOutputSlack samples before and after: no partial groups to pick apart, and all lanes stay in
// registers. Inline, so it is compiled for the caller's target.
template <std::size_t count, unsigned withCos, typename Sample>
inline void runRotorsPadded (PhaseRotor* rotors, Sample* const* sinOut, Sample* const* cosOut, int n) noexcept
{
    using namespace rotor_lanes;
    constexpr int lanes = PhaseRotor::lanes;
    const int lane = rotors[0].nextLane;
    const int end = lane + n;
    const int rotations = end / lanes;

    // Each step for every rotor, unrolled with constant indices so the lanes stay in registers.
    const auto forEachRotor = [] (auto&& step)
    {
        [&]<std::size_t... i> (std::index_sequence<i...>) { (step (std::integral_constant<std::size_t, i> {}), ...); }
            (std::make_index_sequence<count> {});
    };

    Lanes c[count], s[count];
    double strideCos[count], strideSin[count];

    forEachRotor ([&] (auto i)
    {
        c[i] = Lanes::load (rotors[i].runCos.data());
        s[i] = Lanes::load (rotors[i].runSin.data());
        strideCos[i] = rotors[i].strideCos;
        strideSin[i] = rotors[i].strideSin;
    });

    // Group g holds samples 8g - lane .. 8g - lane + 7.
    const auto storeGroup = [&] (int g)
    {
        forEachRotor ([&] (auto i)
        {
            s[i].storeTo (sinOut[i] + g * lanes - lane);

            if constexpr (((withCos >> i) & 1u) != 0)
                c[i].storeTo (cosOut[i] + g * lanes - lane);
        });
    };

    for (int g = 0; g < rotations; ++g)
    {
        storeGroup (g);
        forEachRotor ([&] (auto i) { rotate (c[i], s[i], strideCos[i], strideSin[i]); });
    }

    // The start of a group the next call finishes.
    if (end % lanes != 0)
        storeGroup (rotations);

    forEachRotor ([&] (auto i)
    {
        if (rotations > 0)
        {
            c[i].storeTo (rotors[i].runCos.data());
            s[i].storeTo (rotors[i].runSin.data());
        }

        rotors[i].nextLane = end % lanes;
    });
}

// sin and cos of scale·x[k] for k in [0, n), to float precision for |scale·x| up to 1e6.
void sinCosOfPhases (const double* x, double scale, float* sinOut, float* cosOut, int n) noexcept;

// out[k] += 0.62 · Σ_{i=1..partials} sin(i·x_k) / i, from s = sin x_k and c = cos x_k; partials 1..9.
void addBandLimitedSaw (int partials, const float* s, const float* c, float* out, int n) noexcept;

// Adds `increment` (> 0) to `phase` up to maxSteps times, with exactly the rounding of one addition
// per step, and stops after the first step that takes it above `limit`. Returns the steps taken.
// Inside one binary order of magnitude every such sum rounds alike, so long runs cost O(1).
int advancePhaseExactly (double& phase, double increment, double limit, int maxSteps) noexcept;

// The number of saw partials that stay below 0.35 of the sample rate, 3 to 9.
int sawPartialCount (double frequency, double sampleRate) noexcept;

// sin(k·x) for k = 1..count from s = sin x and c = cos x at one sample: harmonics[k - 1].
template <std::size_t count>
inline void harmonicSines (float s, float c, std::array<float, count>& harmonics) noexcept
{
    const float twoC = 2.0f * c;
    float previous = 0.0f, current = s;
    harmonics[0] = s;

    for (std::size_t k = 1; k < count; ++k)
    {
        const float next = twoC * current - previous;
        previous = current;
        current = next;
        harmonics[k] = current;
    }
}
