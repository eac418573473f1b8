#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

// A first-in-first-out queue in one block that wraps round and doubles when full: once it has held
// as many as it holds at its busiest, pushing and popping allocate nothing (a std::deque takes a new
// block every few pushes however short it stays). A popped slot is set back to a default T, so the
// queue holds nothing it has handed out. T must be default-constructible and movable.
template <class T>
class RingQueue {
public:
    class const_iterator {
    public:
        const_iterator(const RingQueue* queue, size_t index) : m_queue(queue), m_index(index) {}
        const T& operator*() const { return m_queue->At(m_index); }
        const T* operator->() const { return &m_queue->At(m_index); }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }
        bool operator!=(const const_iterator& other) const { return m_index != other.m_index; }

    private:
        const RingQueue* m_queue;
        size_t m_index;
    };

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    size_t capacity() const { return m_slots.size(); }

    T& front() { return m_slots[m_head]; }
    const T& front() const { return m_slots[m_head]; }
    void pop_front() {
        m_slots[m_head] = T();
        m_head = (m_head + 1) % m_slots.size();
        --m_count;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (m_count == m_slots.size()) Grow();
        T& slot = m_slots[(m_head + m_count) % m_slots.size()];
        slot = T(std::forward<Args>(args)...);
        ++m_count;
        return slot;
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }

private:
    const T& At(size_t index) const { return m_slots[(m_head + index) % m_slots.size()]; }
    // Doubles the room, oldest first from the start of the new block.
    void Grow() {
        std::vector<T> slots(m_slots.empty() ? 8 : m_slots.size() * 2);
        for (size_t i = 0; i < m_count; ++i)
            slots[i] = std::move(m_slots[(m_head + i) % m_slots.size()]);
        m_slots.swap(slots);
        m_head = 0;
    }

    std::vector<T> m_slots;
    size_t m_head = 0;
    size_t m_count = 0;
};

}  // namespace eng
