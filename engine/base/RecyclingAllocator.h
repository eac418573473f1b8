#pragma once
#include <cstddef>
#include <memory>
#include <utility>

#include "engine/base/Recycler.h"

namespace eng {

// A standard allocator over the Recycler's blocks, for shared objects made and dropped again and
// again (std::allocate_shared: the object and its counts take one block, given back when the last
// reference goes):
//   std::shared_ptr<T> p = eng::MakeRecycled<T>(args...);
template <class T>
class RecyclingAllocator {
public:
    using value_type = T;

    RecyclingAllocator() noexcept = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(Recycler::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Recycler::Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const RecyclingAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

// std::make_shared in a recycled block.
template <class T, class... A>
std::shared_ptr<T> MakeRecycled(A&&... args) {
    return std::allocate_shared<T>(RecyclingAllocator<T>(), std::forward<A>(args)...);
}

}  // namespace eng
