// Counts heap allocations of a test program while a counter lives: linking it replaces the global allocator.
#pragma once

#include <cstddef>

namespace alloctest {

class AllocationCounter {
public:
    // Counts the allocations of at least `smallest` bytes.
    explicit AllocationCounter(std::size_t smallest = 0);
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations (of at least the smallest size) since construction.
    long Count() const;
    // The size in bytes of the largest single allocation since construction.
    std::size_t Largest() const;
};

}  // namespace alloctest
