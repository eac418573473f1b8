/*
 * Replaces the global new and delete so that each allocation passes through Allocate and each
 * release through Release, which keep the running counts in relaxed atomics.
 */
#include "AllocationCount.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_live{0}, g_peak{0};

// A size of zero asks for one byte, since malloc may answer zero with null, which would look like
// failure here.
void* Allocate(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        size_t live =
            g_live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
        // A failed exchange reloads peak, so the loop ends once this thread's figure is stored or
        // another's is at least as high.
        for (size_t peak = g_peak.load(std::memory_order_relaxed);
             live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed);)
            ;
        return p;
    }
    throw std::bad_alloc();
}

void Release(void* p) {
    if (!p) return;
    // The size must be read before the block is freed.
    g_live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

size_t bench::Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

size_t bench::LiveBytes() {
    return g_live.load(std::memory_order_relaxed);
}

size_t bench::PeakLiveBytes() {
    return g_peak.load(std::memory_order_relaxed);
}

// The plain forms; the array and nothrow forms of the standard library call these.
void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}
