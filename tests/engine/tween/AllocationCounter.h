// Counts heap allocations of the test program while a scope asks for it (the global allocator is replaced).
#pragma once

namespace engine::testing {

// Counts every operator new between construction and Count().
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long Count() const;
};

}  // namespace engine::testing
