#pragma once

#include <cstddef>

// Heap bytes in use by the whole process, and the largest value since the last resetHeapPeak(); fed by
// the global operator new/delete replacements of HeapPeak.cpp.
std::size_t heapBytesInUse() noexcept;
std::size_t heapPeakBytes() noexcept;
void resetHeapPeak() noexcept;
