// The replaced global allocator behind AllocationCounter; alone in its file, and not inlined, so that no
// caller bypasses it.
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
long allocations = 0;
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
[[gnu::noinline]] void operator delete[](void* block) noexcept {
    std::free(block);
}
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace alloctest {

long Allocations() {
    return allocations;
}

AllocationCounter::AllocationCounter() : start_(allocations) {}

long AllocationCounter::Count() const {
    return allocations - start_;
}

}  // namespace alloctest
