#pragma once
#include <cstddef>

namespace bench {

// Heap allocations made so far by this program, on any thread: the benchmark binary replaces the
// global operator new to count them, so that a bench can report the allocations a frame makes.
size_t Allocations();

}  // namespace bench
