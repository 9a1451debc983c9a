// Counts heap allocations of a test or benchmark program: linking AllocationCounter.cpp replaces the
// global allocator with a counting one.
#pragma once

#include <cstddef>

namespace alloctest {

// Allocations made by the program so far.
long Allocations();

// Allocations made while a counter lives (one at a time).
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
