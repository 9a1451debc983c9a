// Heap allocations of a benchmark program: linking this replaces the global allocator with a counting one.
#pragma once

namespace benchsupport {

// Allocations made by the program so far.
long Allocations();

}  // namespace benchsupport
