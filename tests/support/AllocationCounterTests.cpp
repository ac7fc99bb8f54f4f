/*
 * An allocation made before the counter is not seen, while the vector's buffer and the unique_ptr
 * count as two.
 */
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST (AllocationCounter, SeesAllocationsOnlyWhileAlive)
{
    auto before = std::make_unique<int> (1);
    ScopedAllocationCounter counter;
    EXPECT_EQ (counter.allocations(), 0u);
    std::vector<int> v (100);
    auto p = std::make_unique<double> (2.0);
    EXPECT_EQ (counter.allocations(), 2u);
}
