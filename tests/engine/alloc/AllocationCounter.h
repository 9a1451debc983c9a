// Counts heap allocations of this test program while a counter lives (the global allocator is replaced).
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
