#pragma once

#include "instruments/Oscillators.h"

#include <cstring>
#include <type_traits>
#include <utility>

// The loop that continues PhaseRotor runs, inline so that it is compiled for its caller's target
// (and so for each of a QUOR_VECTOR_LOOPS function's variants).
namespace rotor_lanes
{
typedef double Quad __attribute__ ((vector_size (4 * sizeof (double))));
typedef float QuadFloats __attribute__ ((vector_size (4 * sizeof (float))));
typedef float EightFloats __attribute__ ((vector_size (8 * sizeof (float))));
static_assert (PhaseRotor::lanes == 8);

// Eight samples as two four-wide vectors (one AVX register each).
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

    // One eight-float store, which a later eight-float load of the same samples can take over
    // without waiting for it to reach the cache.
    void storeTo (float* to) const noexcept
    {
        const auto narrow = __builtin_shufflevector (__builtin_convertvector (lo, QuadFloats),
                                                     __builtin_convertvector (hi, QuadFloats), 0, 1, 2, 3, 4, 5, 6, 7);
        std::memcpy (to, &narrow, sizeof (EightFloats));
    }
};

// One rotation by e^{i·8·step}: always these multiplications, this subtraction and this addition
// (never fused), so a lane's values do not depend on the code around it.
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

// The first `length` (< 8) of eight samples.
template <typename Sample>
inline void storePart (const Lanes& l, Sample* to, int length) noexcept
{
    alignas (32) Sample all[PhaseRotor::lanes];
    l.storeTo (all);

    for (int k = 0; k < length; ++k)
        to[k] = all[k];
}

// Moves eight samples on by `length` (< 8): the samples after them are theirs rotated once.
inline void advance (Lanes& c, Lanes& s, int length, double strideCos, double strideSin) noexcept
{
    alignas (32) double cosines[2 * PhaseRotor::lanes], sines[2 * PhaseRotor::lanes];
    c.storeTo (cosines);
    s.storeTo (sines);
    rotate (c, s, strideCos, strideSin);
    c.storeTo (cosines + PhaseRotor::lanes);
    s.storeTo (sines + PhaseRotor::lanes);
    c = Lanes::load (cosines + length);
    s = Lanes::load (sines + length);
}
} // namespace rotor_lanes

// Continues the runs of `count` rotors by n samples: sinOut[i][k], and cosOut[i][k] for the rotors
// whose bit is set in withCos, for k in [0, n), as PhaseRotor::next gives them. The rotors' samples
// stay in registers for the whole call and are stored eight at a time, where the output's own eights
// begin.
template <std::size_t count, unsigned withCos, typename Sample>
inline void runRotors (PhaseRotor* rotors, Sample* const* sinOut, Sample* const* cosOut, int n) noexcept
{
    using namespace rotor_lanes;
    constexpr int lanes = PhaseRotor::lanes;
    const int groups = n / lanes, rest = n % lanes;

    // Each step for every rotor, unrolled with constant indices so the samples stay in registers.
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

    for (int g = 0; g < groups; ++g)
    {
        forEachRotor ([&] (auto i)
        {
            s[i].storeTo (sinOut[i] + g * lanes);

            if constexpr (((withCos >> i) & 1u) != 0)
                c[i].storeTo (cosOut[i] + g * lanes);

            rotate (c[i], s[i], strideCos[i], strideSin[i]);
        });
    }

    if (rest != 0)
    {
        forEachRotor ([&] (auto i)
        {
            storePart (s[i], sinOut[i] + groups * lanes, rest);

            if constexpr (((withCos >> i) & 1u) != 0)
                storePart (c[i], cosOut[i] + groups * lanes, rest);

            advance (c[i], s[i], rest, strideCos[i], strideSin[i]);
        });
    }

    forEachRotor ([&] (auto i)
    {
        c[i].storeTo (rotors[i].runCos.data());
        s[i].storeTo (rotors[i].runSin.data());
    });
}
