#pragma once
#include <cstddef>

namespace eng {

// Where the frames of timed routines live: a routine started every few frames (a node's collection,
// a flash) would otherwise cost a heap allocation each. Frames are kept in lists by size, in steps
// of kGrain bytes up to kLargest; a frame given back goes to its size's list and the next frame of
// that size takes it again. Larger frames go straight to the heap. Each thread keeps its own lists,
// and what they hold is freed when the thread ends (at exit, for the main thread); a frame given
// back after that goes straight back to the heap. Under AddressSanitizer a kept frame is poisoned,
// so a routine used after its end is still reported.
class TaskFrames {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kLargest = 2048;

    static void* Allocate(std::size_t size);
    // `size` is the size the frame was allocated with.
    static void Free(void* frame, std::size_t size) noexcept;
    // The frames this thread keeps for reuse.
    static std::size_t Kept();
};

}  // namespace eng
