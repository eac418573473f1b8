#pragma once
#include <cstddef>

namespace bench {

// Heap allocations made so far by this program, on any thread: the benchmark binary replaces the
// global operator new to count them, so that a bench can report the allocations a frame makes.
size_t Allocations();
// The bytes those allocations hold now, and the most they held at once.
size_t LiveBytes();
size_t PeakLiveBytes();

}  // namespace bench
