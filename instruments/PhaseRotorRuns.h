#pragma once

#include "instruments/Oscillators.h"

#include <cstring>
#include <type_traits>
#include <utility>

// The loops that continue PhaseRotor runs, inline so that they are compiled for their caller's
// target (and so for each of a QUOR_VECTOR_LOOPS function's variants).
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

    // The eight samples rounded to float, in one vector.
    void narrowTo (EightFloats& to) const noexcept
    {
        to = __builtin_shufflevector (__builtin_convertvector (lo, QuadFloats), __builtin_convertvector (hi, QuadFloats),
                                      0, 1, 2, 3, 4, 5, 6, 7);
    }

    // One eight-float store, which a later eight-float load of the same samples can take over
    // without waiting for it to reach the cache.
    void storeTo (float* to) const noexcept
    {
        EightFloats narrowed;
        narrowTo (narrowed);
        std::memcpy (to, &narrowed, sizeof (EightFloats));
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
template <typename Sample, typename Eight>
inline void storePart (const Eight& eight, Sample* to, int length) noexcept
{
    alignas (32) Sample all[PhaseRotor::lanes];

    if constexpr (std::is_same_v<Eight, Lanes>)
        eight.storeTo (all);
    else
        std::memcpy (all, &eight, sizeof (all));

    for (int k = 0; k < length; ++k)
        to[k] = all[k];
}

// The first `length` (<= 8) of eight outputs.
inline void storeFirst (const EightFloats& eight, float* to, int length) noexcept
{
    if (length == PhaseRotor::lanes)
        std::memcpy (to, &eight, sizeof (eight));
    else
        storePart (eight, to, length);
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

// Continues the runs of `count` rotors by n samples, eight at a time: each eight of every rotor
// goes to eachGroup (k, length, cosines, sines), then rotor by rotor to eachRotor (k, length, i,
// cosine, sine) just before that rotor moves on; samples k .. k + length - 1 are the first `length`
// of the eight (length is 8 but for a rest at the end). The samples stay in registers for the whole
// call, each step unrolled over the rotors with constant indices.
template <std::size_t count, typename EachGroup, typename EachRotor>
inline void stepRotors (PhaseRotor* rotors, int n, EachGroup&& eachGroup, EachRotor&& eachRotor) noexcept
{
    constexpr int lanes = PhaseRotor::lanes;
    const int groups = static_cast<int> (static_cast<unsigned> (n) / lanes), rest = static_cast<int> (static_cast<unsigned> (n) % lanes);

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
        eachGroup (g * lanes, lanes, c, s);
        forEachRotor ([&] (auto i)
        {
            eachRotor (g * lanes, lanes, i, c[i], s[i]);
            rotate (c[i], s[i], strideCos[i], strideSin[i]);
        });
    }

    if (rest != 0)
    {
        eachGroup (groups * lanes, rest, c, s);
        forEachRotor ([&] (auto i)
        {
            eachRotor (groups * lanes, rest, i, c[i], s[i]);
            advance (c[i], s[i], rest, strideCos[i], strideSin[i]);
        });
    }

    forEachRotor ([&] (auto i)
    {
        c[i].storeTo (rotors[i].runCos.data());
        s[i].storeTo (rotors[i].runSin.data());
    });
}
} // namespace rotor_lanes

// Continues the runs of `count` rotors by n samples: sinOut[i][k], and cosOut[i][k] for the rotors
// whose bit is set in withCos, for k in [0, n), as PhaseRotor::next gives them. The samples are
// stored eight at a time, where the output's own eights begin.
template <std::size_t count, unsigned withCos, typename Sample>
inline void runRotors (PhaseRotor* rotors, Sample* const* sinOut, Sample* const* cosOut, int n) noexcept
{
    using namespace rotor_lanes;

    stepRotors<count> (rotors, n, [] (int, int, const Lanes*, const Lanes*) {},
                       [&] (int k, int length, auto i, const Lanes& c, const Lanes& s)
    {
        constexpr bool cosToo = ((withCos >> i) & 1u) != 0;

        if (length == PhaseRotor::lanes)
        {
            s.storeTo (sinOut[i] + k);

            if constexpr (cosToo)
                c.storeTo (cosOut[i] + k);
        }
        else
        {
            storePart (s, sinOut[i] + k, length);

            if constexpr (cosToo)
                storePart (c, cosOut[i] + k, length);
        }
    });
}

// Continues the runs of `count` rotors by n samples and makes an output for each sample from them
// eight samples at a time: eight (sines, cosines, made) gets the rotors' eight samples (one
// EightFloats per rotor) and sets the eight outputs, and put (k, length, made) takes the outputs of
// samples k .. k + length - 1 (length is 8 but for a rest at the end, whose other outputs are
// dropped). The rotors' samples go from register to register, without a trip through memory.
template <std::size_t count, typename Eight, typename Put>
inline void runRotorsMaking (PhaseRotor* rotors, int n, Eight&& eight, Put&& put) noexcept
{
    using namespace rotor_lanes;

    stepRotors<count> (rotors, n, [&] (int k, int length, const Lanes* c, const Lanes* s)
    {
        EightFloats sines[count], cosines[count];

        for (std::size_t i = 0; i < count; ++i)
        {
            s[i].narrowTo (sines[i]);
            c[i].narrowTo (cosines[i]);
        }

        EightFloats made;
        eight (sines, cosines, made);
        put (k, length, made);
    }, [] (int, int, auto, const Lanes&, const Lanes&) {});
}

// runRotorsMaking that stores the outputs in out[0 .. n).
template <std::size_t count, typename Eight>
inline void runRotorsInto (PhaseRotor* rotors, float* out, int n, Eight&& eight) noexcept
{
    using namespace rotor_lanes;

    runRotorsMaking<count> (rotors, n, eight, [out] (int k, int length, const EightFloats& made) { storeFirst (made, out + k, length); });
}
