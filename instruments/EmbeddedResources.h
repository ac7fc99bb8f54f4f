#pragma once

#include <array>
#include <cstdint>

// The piano recordings compiled into the program, in name order: "p" + root note (three digits) +
// "_hard_ogg" or "_soft_ogg".
inline constexpr int numPianoSampleNames = 66;

inline constexpr std::array<const char*, numPianoSampleNames> pianoSampleNames {
    "p021_hard_ogg", "p021_soft_ogg", "p023_hard_ogg", "p024_hard_ogg", "p024_soft_ogg", "p027_hard_ogg",
    "p027_soft_ogg", "p030_hard_ogg", "p030_soft_ogg", "p033_hard_ogg", "p033_soft_ogg", "p035_hard_ogg",
    "p036_hard_ogg", "p036_soft_ogg", "p039_hard_ogg", "p039_soft_ogg", "p042_hard_ogg", "p042_soft_ogg",
    "p045_soft_ogg", "p047_hard_ogg", "p048_hard_ogg", "p048_soft_ogg", "p051_hard_ogg", "p051_soft_ogg",
    "p054_hard_ogg", "p054_soft_ogg", "p057_hard_ogg", "p057_soft_ogg", "p059_hard_ogg", "p060_soft_ogg",
    "p063_hard_ogg", "p063_soft_ogg", "p066_hard_ogg", "p066_soft_ogg", "p069_hard_ogg", "p069_soft_ogg",
    "p071_hard_ogg", "p072_hard_ogg", "p072_soft_ogg", "p075_hard_ogg", "p075_soft_ogg", "p078_hard_ogg",
    "p078_soft_ogg", "p081_hard_ogg", "p081_soft_ogg", "p083_hard_ogg", "p084_hard_ogg", "p084_soft_ogg",
    "p087_hard_ogg", "p087_soft_ogg", "p090_hard_ogg", "p090_soft_ogg", "p093_hard_ogg", "p093_soft_ogg",
    "p095_hard_ogg", "p096_hard_ogg", "p096_soft_ogg", "p099_hard_ogg", "p099_soft_ogg", "p102_hard_ogg",
    "p102_soft_ogg", "p105_hard_ogg", "p105_soft_ogg", "p107_hard_ogg", "p108_hard_ogg", "p108_soft_ogg",
};

// The hash that selects an embedded resource: h = h * 31 + c over the name's bytes, each byte taken
// as a signed char, wrapping modulo 2^32.
constexpr std::uint32_t embeddedResourceHash (const char* name) noexcept
{
    std::uint32_t h = 0;

    for (; *name != 0; ++name)
        h = h * 31u + static_cast<std::uint32_t> (static_cast<signed char> (*name));

    return h;
}

// The bytes of the piano recording whose name has the same hash as `name`, with their count in
// `size`; nullptr and size 0 for an empty or null name and for every other resource (the logo and
// the typeface are reached through BinaryData directly).
const void* findEmbeddedResource (const char* name, int& size);
