#pragma once

#include <array>
#include <cstddef>

// Block kernels for the voices' oscillators. A voice asks for sines and cosines of a whole block of
// phases at once, so the per-sample loops stay short and vectorise.

// The vectorised loops are also compiled for AVX2 where GCC can pick the variant when the program
// loads (x86-64 Linux); elsewhere they are compiled once for the baseline.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__)
 #define QUOR_VECTOR_LOOPS __attribute__ ((target_clones ("avx2", "default"), flatten))
#else
 #define QUOR_VECTOR_LOOPS
#endif

// Steps e^{i·phase} through a run of samples with a fixed phase step. It holds the next eight
// samples' values; sample k + 8 is sample k rotated by e^{i·8·step}, always by the same operations,
// so every sample is the value of its lane (k mod 8) after k / 8 rotations. seed() starts a run at a
// phase; next() continues it across calls, and where one call ends and the next begins never changes
// a value.
struct PhaseRotor
{
    static constexpr int lanes = 8;

    std::array<double, lanes> laneCos {}, laneSin {}; // e^{i·j·step}
    double strideCos = 1.0, strideSin = 0.0;          // e^{i·lanes·step}
    std::array<double, lanes> runCos {}, runSin {};   // the run's next eight samples

    void setStep (double step) noexcept;

    // The run continues from start + j·step in its next samples j = 0..7.
    void seed (double start) noexcept;

    // sin (and, when cosOut is given, cos) of the run's next n samples.
    void next (float* sinOut, float* cosOut, int n) noexcept;
    void next (double* sinOut, int n) noexcept;

    // sin (and cos) of start + k·step for k in [0, n), leaving this rotor's run alone.
    void fill (double start, float* sinOut, float* cosOut, int n) const noexcept;
    void fill (double start, double* sinOut, int n) const noexcept;
};

// sin and cos of scale·x[k] for k in [0, n), to float precision for |scale·x| up to 1e6.
void sinCosOfPhases (const double* x, double scale, float* sinOut, float* cosOut, int n) noexcept;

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

namespace band_limited_saws
{
template <std::size_t partials, int saws, typename Sink>
inline void mix (const float* const* s, const float* const* c, float gain, const Sink& sink, int n) noexcept
{
#pragma GCC ivdep // the sink writes none of the saws' sines and cosines
    for (int k = 0; k < n; ++k)
    {
        float mix = 0.0f;

        for (int i = 0; i < saws; ++i)
        {
            std::array<float, partials> h;
            harmonicSines (s[i][k], c[i][k], h);

            float sum = 0.0f;
            for (std::size_t j = 0; j < partials; ++j)
                sum += h[j] * (1.0f / static_cast<float> (j + 1));

            mix += 0.62f * sum;
        }

        sink (k, mix * gain);
    }
}
} // namespace band_limited_saws

// sink (k, gain · Σ_saw 0.62 · Σ_{i=1..partials} sin(i·x_k) / i) for k in [0, n), from
// s[saw][k] = sin x_k and c[saw][k] = cos x_k of the saws, adding the saws in order to 0;
// partials 1..9. Inline, so the loops are compiled (and vectorised) for the caller's target.
template <int saws, typename Sink>
inline void mixBandLimitedSaws (int partials, const float* const* s, const float* const* c, float gain, const Sink& sink, int n) noexcept
{
    using namespace band_limited_saws;

    switch (partials)
    {
        case 1: mix<1, saws> (s, c, gain, sink, n); break;
        case 2: mix<2, saws> (s, c, gain, sink, n); break;
        case 3: mix<3, saws> (s, c, gain, sink, n); break;
        case 4: mix<4, saws> (s, c, gain, sink, n); break;
        case 5: mix<5, saws> (s, c, gain, sink, n); break;
        case 6: mix<6, saws> (s, c, gain, sink, n); break;
        case 7: mix<7, saws> (s, c, gain, sink, n); break;
        case 8: mix<8, saws> (s, c, gain, sink, n); break;
        default: mix<9, saws> (s, c, gain, sink, n); break;
    }
}
