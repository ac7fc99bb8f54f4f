#include "instruments/SoftClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The lanes reproduce glibc's single-precision tanhf and expm1f, so they are used where those are
// the ones std::tanh calls (glibc on x86-64, every value compared).
#if defined(__GNUC__) && defined(__x86_64__) && defined(__GLIBC__)
 #define QUOR_SOFT_CLIP_LANES 1
#else
 #define QUOR_SOFT_CLIP_LANES 0
#endif

#if QUOR_SOFT_CLIP_LANES
namespace
{
// Four lanes for SSE2, eight for AVX2.
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef std::int32_t Ints4 __attribute__ ((vector_size (16)));
typedef float Floats8 __attribute__ ((vector_size (32)));
typedef std::int32_t Ints8 __attribute__ ((vector_size (32)));

// Everything is inlined into the two entry points below, so no vector crosses a call (whose ABI
// would differ between them) at any optimisation level.
#define QUOR_LANES_INLINE [[gnu::always_inline]] static inline

template <typename Floats, typename Ints>
struct Lanes
{
    QUOR_LANES_INLINE Floats asFloats (Ints bits) noexcept { return __builtin_bit_cast (Floats, bits); }
    QUOR_LANES_INLINE Ints asInts (Floats x) noexcept { return __builtin_bit_cast (Ints, x); }
    QUOR_LANES_INLINE Floats splat (float x) noexcept { return Floats {} + x; }
    QUOR_LANES_INLINE Floats splatBits (std::uint32_t bits) noexcept { return asFloats (Ints {} + static_cast<std::int32_t> (bits)); }
    QUOR_LANES_INLINE Ints select (Ints mask, Ints a, Ints b) noexcept { return (mask & a) | (~mask & b); }
    QUOR_LANES_INLINE Floats select (Ints mask, Floats a, Floats b) noexcept { return asFloats (select (mask, asInts (a), asInts (b))); }

    // y with k added to its exponent, as glibc does on the bits.
    QUOR_LANES_INLINE Floats scaleByPowerOfTwo (Floats y, Ints k) noexcept { return asFloats (asInts (y) + (k << 23)); }

    // expm1f of arguments within (-2, -2^-54] or [2, 44), the only ones tanhf passes it here, on the
    // paths glibc's expm1f takes for them: k = 0 (|x| <= ln2/2, or x itself below 2^-25), k = -1
    // (|x| < 1.5 ln2), else k from x / ln2 ± 0.5 truncated, with its three ways of putting 2^k back.
    QUOR_LANES_INLINE Floats expm1 (Floats x) noexcept
    {
        const Floats one = splat (1.0f), half = splat (0.5f);
        const Floats ln2Hi = splatBits (0x3f317180), ln2Lo = splatBits (0x3717f7d1), invLn2 = splatBits (0x3fb8aa3b);
        const Ints hx = asInts (x) & 0x7fffffff;
        const Ints negative = x < 0.0f;
        const Ints reduced = hx > 0x3eb17218;
        const Ints nearOne = hx < 0x3f851592;
        const Ints tiny = hx < 0x33000000;

        // k: 0, ±1, or (int) (x / ln2 ± 0.5). For k = ±1 glibc writes x ∓ ln2_hi and ∓ln2_lo: the
        // values the general reduction gives for them.
        const Ints kWide = __builtin_convertvector (invLn2 * x + select (negative, splat (-0.5f), half), Ints);
        const Ints k = reduced & select (nearOne, select (negative, Ints {} - 1, Ints {} + 1), kWide);
        const Floats t = __builtin_convertvector (k, Floats);
        const Floats hi = x - t * ln2Hi;
        const Floats lo = t * ln2Lo;
        const Floats xr = select (reduced, hi - lo, x);
        const Floats c = select (reduced, (hi - xr) - lo, Floats {});

        const Floats hfx = half * xr;
        const Floats hxs = xr * hfx;
        const Floats q1 = splatBits (0xbd088889), q2 = splatBits (0x3ad00d01), q3 = splatBits (0xb8a670cd);
        const Floats q4 = splatBits (0x36867e54), q5 = splatBits (0xb457edbb);
        const Floats r1 = one + hxs * (q1 + hxs * (q2 + hxs * (q3 + hxs * (q4 + hxs * q5))));
        const Floats tt = splat (3.0f) - r1 * hfx;
        const Floats e0 = hxs * ((r1 - tt) / (splat (6.0f) - xr * tt));

        const Floats atZero = select (tiny, x, xr - (xr * e0 - hxs));

        const Floats e = (xr * (e0 - c) - c) - hxs;
        const Floats atMinusOne = half * (xr - e) - half;
        const Floats far = scaleByPowerOfTwo (one - (e - xr), k) - one;              // k <= -2 or k > 56
        const Floats powerMinusK = asFloats ((0x7f - k) << 23);                      // 2^-k
        const Floats small = scaleByPowerOfTwo ((one - powerMinusK) - (e - xr), k);  // 2 <= k < 23
        const Floats middle = scaleByPowerOfTwo ((xr - (e + powerMinusK)) + one, k); // 23 <= k <= 56

        Floats result = select (k < 23, small, middle);
        result = select ((k < -1) | (k > 56), far, result);
        result = select (k == -1, atMinusOne, result);
        return select (reduced, result, atZero);
    }

    // tanhf of values with 2^-55 <= |x| < 22: 1 - 2 / (expm1 (2|x|) + 2) from 1 on, else
    // -t / (t + 2) with t = expm1 (-2|x|); the sign of x put back.
    QUOR_LANES_INLINE Floats tanh (Floats x) noexcept
    {
        const Floats two = splat (2.0f);
        const Ints sign = asInts (x) & static_cast<std::int32_t> (0x80000000u);
        const Floats magnitude = asFloats (asInts (x) ^ sign);
        const Ints atLeastOne = magnitude >= 1.0f;
        const Floats t = expm1 (select (atLeastOne, two * magnitude, splat (-2.0f) * magnitude));
        const Floats large = splat (1.0f) - two / (t + two);
        const Floats smaller = -t / (t + two);
        return asFloats (asInts (select (atLeastOne, large, smaller)) ^ sign);
    }

    // Whole groups of lanes; a group with a value of 22 and more, an infinity or a NaN goes to
    // std::tanh. Zeros and values below 2^-55 take tanhf's x * (1 + x) (x itself, or a zero where
    // denormals are flushed), the others tanh() above (given 1 in their place). Returns how many
    // samples it did, and raises peak to the largest |value| it wrote (NaNs left out).
    QUOR_LANES_INLINE int run (const float* in, float* out, int n, float& peak) noexcept
    {
        constexpr int count = static_cast<int> (sizeof (Floats) / sizeof (float));
        Floats largest {};
        float largestSingle = peak;
        int i = 0;

        for (; i + count <= n; i += count)
        {
            Floats x;
            std::memcpy (&x, in + i, sizeof x);
            const Ints hx = asInts (x) & 0x7fffffff;
            const Ints outside = hx >= 0x41b00000;
            const Ints none {};

            if (std::memcmp (&outside, &none, sizeof none) != 0)
            {
                for (int j = i; j < i + count; ++j)
                {
                    out[j] = std::tanh (in[j]);
                    largestSingle = std::max (largestSingle, std::abs (out[j]));
                }
            }
            else
            {
                const Ints small = hx <= 0x23ffffff;
                const Floats one = splat (1.0f);
                const Floats y = select (small, x * (one + x), tanh (select (small, one, x)));
                std::memcpy (out + i, &y, sizeof y);
                const Floats magnitude = asFloats (asInts (y) & 0x7fffffff);
                largest = select (magnitude > largest, magnitude, largest);
            }
        }

        for (int j = 0; j < count; ++j)
            largestSingle = std::max (largestSingle, largest[j]);

        peak = largestSingle;
        return i;
    }
};

__attribute__ ((target ("avx2"), flatten)) int softClipEight (const float* in, float* out, int n, float& peak) noexcept
{
    return Lanes<Floats8, Ints8>::run (in, out, n, peak);
}

__attribute__ ((flatten)) int softClipFour (const float* in, float* out, int n, float& peak) noexcept
{
    return Lanes<Floats4, Ints4>::run (in, out, n, peak);
}

// Looked up once when the program loads, never on the audio thread.
const bool hasAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
} // namespace
#endif

float softClip (const float* in, float* out, int n, [[maybe_unused]] SoftClipLanes lanes) noexcept
{
    float peak = 0.0f;

#if QUOR_SOFT_CLIP_LANES
    const int i = hasAvx2 && lanes == SoftClipLanes::widest ? softClipEight (in, out, n, peak) : softClipFour (in, out, n, peak);
#else
    const int i = 0;
#endif

    for (int j = i; j < n; ++j)
    {
        out[j] = std::tanh (in[j]);
        peak = std::max (peak, std::abs (out[j]));
    }

    return peak;
}
