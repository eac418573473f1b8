#pragma once
#include <memory>
#include <stack>

#include "engine/base/RecyclingAllocator.h"

// A pool of plain objects (enemy behaviour objects, skill records). Every Spawn hands out a newly
// constructed T, so callers can count on the fields they do not set having their constructed
// values; recycled objects only fill the stack. Objects are shared so that a timed routine still
// holding one after it has gone back to the pool never touches freed memory. Main thread only.
template <class T>
class ClassObjectPool {
public:
    // Makes `maxcount` objects up front.
    explicit ClassObjectPool(int maxcount) : m_MaxCount(maxcount) {
        for (int i = 0; i < maxcount; ++i)
            m_Pool.push(eng::MakeRecycled<T>());
    }

    // Drops the top object of the stack (when there is one) and returns a new one.
    std::shared_ptr<T> Spawn() {
        if (!m_Pool.empty()) m_Pool.pop();
        return eng::MakeRecycled<T>();  // in the block of a dropped one, when there is one
    }

    // Puts obj on the stack: no upper bound, no check for duplicates or empty values.
    void Recycle(std::shared_ptr<T> obj) { m_Pool.push(std::move(obj)); }

    size_t Count() const { return m_Pool.size(); }
    int MaxCount() const { return m_MaxCount; }

private:
    std::stack<std::shared_ptr<T>> m_Pool;
    int m_MaxCount = 0;
};
