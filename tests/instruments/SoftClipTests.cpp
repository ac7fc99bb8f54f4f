#include "instruments/SoftClip.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
float fromBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// The first value whose soft clip differs from std::tanh in any bit, as a message; empty if none.
std::string firstDifference (const std::vector<float>& in, const std::vector<float>& out)
{
    for (size_t i = 0; i < in.size(); ++i)
    {
        const float want = std::tanh (in[i]);

        if (std::memcmp (&want, &out[i], sizeof want) != 0)
            return juce::String::formatted ("tanh (%a): %a, not %a", (double) in[i], (double) out[i], (double) want).toStdString();
    }

    return {};
}
} // namespace

// Every 1009th bit pattern (all signs, exponents and many mantissas: every path of tanhf and
// expm1f), the edges between those paths and the values that go to std::tanh (zeros, subnormals,
// tiny and large values, infinities, NaNs) mixed into the groups, with denormals flushed and not, in
// place and not, eight lanes and four: every value bit for bit std::tanh's. (All 2^32 patterns were
// compared once, both ways, in both modes.)
TEST (SoftClip, GivesStdTanhBitForBit)
{
    std::vector<float> in;

    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 1009)
        in.push_back (fromBits (static_cast<std::uint32_t> (bits)));

    // Edges: ln2/2, 1.5 ln2, 2^-25 (arguments of expm1), 1, 2^-55, 22 and 9 (of tanh), each side.
    for (const std::uint32_t edge : { 0x3eb17218u, 0x3f851592u, 0x33000000u, 0x3f800000u, 0x24000000u, 0x41b00000u, 0x41100000u,
                                      0x3e317218u, 0x3f051592u, 0x32800000u, 0x3f000000u })
        for (std::uint32_t sign : { 0u, 0x80000000u })
            for (std::uint32_t d = 0; d < 9; ++d)
                in.push_back (fromBits ((edge - 4u + d) | sign));

    const float specials[] = { 0.0f, -0.0f, 1.0e-40f, -1.0e-40f, 1.0e-20f, 30.0f, -30.0f,
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN() };

    for (size_t i = 0; i < 4000; ++i)
        in.push_back (i % 3 == 0 ? specials[i % std::size (specials)] : 0.001f * static_cast<float> (i) - 2.0f);

    for (const auto& [flush, lanes] : { std::pair { false, SoftClipLanes::widest }, std::pair { true, SoftClipLanes::widest },
                                        std::pair { false, SoftClipLanes::four }, std::pair { true, SoftClipLanes::four } })
    {
        juce::ScopedNoDenormals restoredAfterwards;
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (flush);

        std::vector<float> out (in.size());
        softClip (in.data(), out.data(), static_cast<int> (in.size()), lanes);
        EXPECT_EQ (firstDifference (in, out), "") << "flush " << flush << " lanes " << static_cast<int> (lanes);

        // In place, from an odd offset, with a length that leaves a remainder.
        auto inPlace = in;
        softClip (inPlace.data() + 1, inPlace.data() + 1, static_cast<int> (in.size()) - 4, lanes);
        inPlace.front() = std::tanh (in.front());
        for (size_t i = in.size() - 3; i < in.size(); ++i)
            inPlace[i] = std::tanh (in[i]);
        EXPECT_EQ (firstDifference (in, inPlace), "") << "flush " << flush << " lanes " << static_cast<int> (lanes);
    }
}

// The largest magnitude it writes, wherever that lies: in a group of lanes, in a group that goes to
// std::tanh (for a zero or a NaN in it), in the samples after the last group; NaNs left out, and 0
// for silence and for no samples at all. Eight lanes and four, from offsets and lengths that move
// the groups.
TEST (SoftClip, ReturnsTheLargestMagnitudeItWrites)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto lanes : { SoftClipLanes::widest, SoftClipLanes::four })
    {
        for (const int length : { 0, 1, 5, 8, 13, 32, 37 })
        {
            for (int loudest = 0; loudest < length; ++loudest)
            {
                for (const float company : { 0.25f, 0.0f, nan })
                {
                    std::vector<float> in ((size_t) length);
                    for (int i = 0; i < length; ++i)
                        in[(size_t) i] = (i % 2 == 0 ? 0.1f : -0.2f) + 0.001f * static_cast<float> (i);

                    in[(size_t) ((loudest + 3) % length)] = company;
                    in[(size_t) loudest] = -0.7f;

                    std::vector<float> out ((size_t) length);
                    const float peak = softClip (in.data(), out.data(), length, lanes);
                    float want = 0.0f;
                    for (const float y : out)
                        want = std::max (want, std::abs (y));

                    EXPECT_EQ (peak, want) << "length " << length << " loudest " << loudest << " with " << company;
                    EXPECT_EQ (peak, std::abs (out[(size_t) loudest]));
                }
            }
        }

        const std::vector<float> silence (40, 0.0f);
        std::vector<float> out (silence.size());
        EXPECT_EQ (softClip (silence.data(), out.data(), 40, lanes), 0.0f);
        EXPECT_EQ (softClip (silence.data(), out.data(), 0, lanes), 0.0f);
    }
}
