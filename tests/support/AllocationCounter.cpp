/*
 * Replaces every global operator new and delete so that each allocation goes through one of two
 * counting functions, backed by malloc or aligned_alloc and released with free. Counting is per
 * thread: a ScopedAllocationCounter raises its thread's count of live counters and keeps the
 * running total from its construction, and allocations() returns how much that total has grown
 * since. Counters may nest, each with its own starting point.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Never reset, so each counter's result is a difference from its own start.
thread_local std::size_t threadAllocations = 0;
thread_local int activeCounters = 0;

void* countedAllocate (std::size_t size)
{
    if (activeCounters > 0)
        ++threadAllocations;

    // A zero-byte request still gets a distinct pointer by asking for one byte.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* countedAllocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (activeCounters > 0)
        ++threadAllocations;

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a multiple of the alignment: 10 bytes at alignment 16 becomes 16, and 0
    // also becomes 16.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

ScopedAllocationCounter::ScopedAllocationCounter() : startCount (threadAllocations) { ++activeCounters; }
ScopedAllocationCounter::~ScopedAllocationCounter() { --activeCounters; }
std::size_t ScopedAllocationCounter::allocations() const noexcept { return threadAllocations - startCount; }

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return countedAllocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAllocateAligned (size, a); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms reuse the throwing path and turn its bad_alloc into null.
    try { return countedAllocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
