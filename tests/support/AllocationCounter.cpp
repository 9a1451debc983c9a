// The replaced global allocator behind AllocationCounter; alone in its file, and not inlined, so that no
// caller bypasses it.
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
long allocations = 0;  // every allocation of the program
long counted = 0;      // those a live counter counts
std::size_t largest = 0;
std::size_t smallestCounted = 0;
bool counting = false;
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (counting) {
        if (size >= smallestCounted) ++counted;
        if (size > largest) largest = size;
    }
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
// The non-throwing forms too: the library's own would pair its allocator with the free() below.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
[[gnu::noinline]] void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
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

AllocationCounter::AllocationCounter(std::size_t smallest) {
    smallestCounted = smallest;
    counted = 0;
    largest = 0;
    counting = true;
}
AllocationCounter::~AllocationCounter() {
    counting = false;
}
long AllocationCounter::Count() const {
    return counted;
}
std::size_t AllocationCounter::Largest() const {
    return largest;
}

}  // namespace alloctest
