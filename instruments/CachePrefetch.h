#pragma once

#include <algorithm>
#include <cstdint>

// Asks the cache for the lines holding count floats from `from`, at most maxLines of them (a longer
// run is streamed in by the hardware once it is read in order).
inline void prefetchFloats (const float* from, int count, int maxLines = 4) noexcept
{
    constexpr std::uintptr_t lineSize = 64;
    auto line = reinterpret_cast<std::uintptr_t> (from) & ~(lineSize - 1);
    const auto end = std::min (reinterpret_cast<std::uintptr_t> (from + count), line + static_cast<std::uintptr_t> (maxLines) * lineSize);

    for (; line < end; line += lineSize)
        __builtin_prefetch (reinterpret_cast<const void*> (line), 1);
}

// The same for the next count values of a circular buffer of `size` values from index.
inline void prefetchCircular (const float* buffer, int size, int index, int count) noexcept
{
    const int first = std::min (count, size - index);
    prefetchFloats (buffer + index, first);

    if (count > first)
        prefetchFloats (buffer, std::min (count - first, size));
}
