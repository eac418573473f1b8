#pragma once
#include <cstddef>

namespace eng {

// Memory for what a battle makes and drops again and again: the frames of timed routines (a node's
// collection, a flash), enemies and their statistics, the life tokens of objects. Each would
// otherwise cost a heap allocation. Blocks are kept in lists by size, in steps of kGrain bytes up to
// kLargest; a block given back goes to its size's list and the next block of that size takes it
// again. Larger blocks go straight to the heap. Each thread keeps its own lists, and what they hold
// is freed when the thread ends (at exit, for the main thread); a block given back after that goes
// straight back to the heap. Under AddressSanitizer a kept block is poisoned, so a use after it was
// given back is still reported. See RecyclingAllocator for shared objects made in these blocks.
class Recycler {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kLargest = 2048;

    static void* Allocate(std::size_t size);
    // `size` is the size the block was allocated with.
    static void Free(void* block, std::size_t size) noexcept;
    // The blocks this thread keeps for reuse.
    static std::size_t Kept();
};

}  // namespace eng
