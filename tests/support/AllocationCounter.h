// Counts heap allocations of a test program while a counter lives: linking it replaces the global allocator.
#pragma once

namespace alloctest {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations since construction.
    long Count() const;
};

}  // namespace alloctest
