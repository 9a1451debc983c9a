// The counting global allocator; alone in its file so that no caller inlines it.
#include "bench/support/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace {
long allocations = 0;
}  // namespace

namespace benchsupport {
long Allocations() {
    return allocations;
}
}  // namespace benchsupport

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
