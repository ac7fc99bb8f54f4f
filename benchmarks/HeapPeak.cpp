/*
 * Replaces the global new and delete so that each allocation adds malloc's usable size to an
 * atomic total. A peak is raised by compare-exchange, and the accessors read both values.
 */
#include "HeapPeak.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{
std::atomic<std::size_t> inUse { 0 };
std::atomic<std::size_t> peak { 0 };

void* allocate (std::size_t size)
{
    void* p = std::malloc (size == 0 ? 1 : size);

    if (p == nullptr)
        throw std::bad_alloc();

    // Counting usable size rather than the requested size keeps add and subtract equal, because
    // release sees only the pointer.
    const auto now = inUse.fetch_add (malloc_usable_size (p)) + malloc_usable_size (p);
    auto seen = peak.load();
    // On failure, compare_exchange_weak reloads seen, so the loop ends once the peak is at least
    // now.
    while (now > seen && ! peak.compare_exchange_weak (seen, now)) {}
    return p;
}

void release (void* p) noexcept
{
    if (p != nullptr)
    {
        inUse.fetch_sub (malloc_usable_size (p));
        std::free (p);
    }
}
} // namespace

std::size_t heapBytesInUse() noexcept { return inUse.load(); }
std::size_t heapPeakBytes() noexcept { return peak.load(); }
void resetHeapPeak() noexcept { peak.store (inUse.load()); }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
