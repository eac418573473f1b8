#include "engine/base/Recycler.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SC_BLOCKS_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SC_BLOCKS_POISONED 1
#endif
#endif
#if SC_BLOCKS_POISONED
#include <sanitizer/asan_interface.h>
#endif

namespace eng {

namespace {

constexpr std::size_t kLists = Recycler::kLargest / Recycler::kGrain;

struct KeptBlock {
    KeptBlock* next;
};

void Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if SC_BLOCKS_POISONED
    ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
}

void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if SC_BLOCKS_POISONED
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
}

// The list a block of `size` bytes belongs to; kLists for one too large to keep.
std::size_t ListOf(std::size_t size) {
    if (size == 0) size = 1;
    std::size_t list = (size - 1) / Recycler::kGrain;
    return list < kLists ? list : kLists;
}

std::size_t BytesOf(std::size_t list) {
    return (list + 1) * Recycler::kGrain;
}

// The thread's lists. Trivially destructible, so that they can still be asked (and found closed)
// while the thread's other objects are destroyed; Closer frees them when the thread ends.
struct Lists {
    KeptBlock* heads[kLists];
    std::size_t kept;
    bool open;
    bool closed;
};
thread_local Lists t_lists{};

struct Closer {
    bool armed = false;
    ~Closer() {
        t_lists.closed = true;
        for (std::size_t list = 0; list < kLists; ++list)
            while (KeptBlock* block = t_lists.heads[list]) {
                Unpoison(block, BytesOf(list));
                t_lists.heads[list] = block->next;
                ::operator delete(block);
            }
        t_lists.kept = 0;
    }
};
thread_local Closer t_closer;

}  // namespace

void* Recycler::Allocate(std::size_t size) {
    std::size_t list = ListOf(size);
    if (list == kLists || t_lists.closed) return ::operator new(size);
    if (KeptBlock* block = t_lists.heads[list]) {
        Unpoison(block, BytesOf(list));
        t_lists.heads[list] = block->next;
        --t_lists.kept;
        return block;
    }
    return ::operator new(BytesOf(list));
}

void Recycler::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t list = ListOf(size);
    if (list == kLists || t_lists.closed) {
        ::operator delete(block);
        return;
    }
    if (!t_lists.open) {
        t_lists.open = true;
        t_closer.armed = true;  // made now, so that its end frees the lists
    }
    auto* kept = static_cast<KeptBlock*>(block);
    kept->next = t_lists.heads[list];
    t_lists.heads[list] = kept;
    ++t_lists.kept;
    Poison(block, BytesOf(list));
}

std::size_t Recycler::Kept() {
    return t_lists.kept;
}

}  // namespace eng
