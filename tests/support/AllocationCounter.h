// Counts heap allocations of a test or benchmark program: linking AllocationCounter.cpp replaces the
// global allocator with a counting one.
#pragma once

namespace alloctest {

// Allocations made by the program so far.
long Allocations();

// Allocations made while a counter lives.
class AllocationCounter {
public:
    AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations since construction.
    long Count() const;

private:
    long start_;
};

}  // namespace alloctest
