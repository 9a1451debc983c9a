// The replaced global allocator behind AllocationCounter; alone in its file so that no caller inlines it.
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
long allocations = 0;
std::size_t largest = 0;
std::size_t smallestCounted = 0;
bool counting = false;
}  // namespace

void* operator new(std::size_t size) {
    if (counting) {
        if (size >= smallestCounted) ++allocations;
        if (size > largest) largest = size;
    }
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace alloctest {

AllocationCounter::AllocationCounter(std::size_t smallest) {
    smallestCounted = smallest;
    allocations = 0;
    largest = 0;
    counting = true;
}
AllocationCounter::~AllocationCounter() {
    counting = false;
}
long AllocationCounter::Count() const {
    return allocations;
}
std::size_t AllocationCounter::Largest() const {
    return largest;
}

}  // namespace alloctest
