/*
 * Finds a piano recording by comparing the name's hash with each piano sample name's hash, all
 * computed at compile time; the first match is fetched from BinaryData under its listed name.
 */
#include "instruments/EmbeddedResources.h"

#include <BinaryData.h>

namespace
{
constexpr auto pianoSampleHashes = []
{
    std::array<std::uint32_t, numPianoSampleNames> hashes {};

    for (std::size_t i = 0; i < hashes.size(); ++i)
        hashes[i] = embeddedResourceHash (pianoSampleNames[i]);

    return hashes;
}();
} // namespace

const void* findEmbeddedResource (const char* name, int& size)
{
    size = 0;

    if (name == nullptr || *name == 0)
        return nullptr;

    // A different name with an equal hash also matches.
    const auto hash = embeddedResourceHash (name);

    for (std::size_t i = 0; i < pianoSampleHashes.size(); ++i)
        if (pianoSampleHashes[i] == hash)
            return BinaryData::getNamedResource (pianoSampleNames[i], size);

    return nullptr;
}
