#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

// A list lent from a store of spare lists of its element type and given back, emptied with its
// room kept, when it goes: the lists a frame makes and drops (the enemies around a blow, a skill's
// targets) cost no allocation once the store holds as many as are in use at once. A copy is a list
// of its own with the same elements; a list moved from is left empty. Main thread only. The store
// lives as long as the program (it is never destroyed, so a list given back at exit is still kept).
template <class T>
class LentList {
public:
    using List = std::vector<T>;

    LentList() {
        Stored& store = Store();
        if (store.empty()) return;
        m_list = std::move(store.back());
        store.pop_back();
    }
    LentList(const LentList& other) : LentList() { m_list.assign(other.m_list.begin(), other.m_list.end()); }
    LentList(LentList&& other) noexcept : m_list(std::move(other.m_list)) {}
    LentList& operator=(const LentList& other) {
        if (this != &other) m_list.assign(other.m_list.begin(), other.m_list.end());
        return *this;
    }
    LentList& operator=(LentList&& other) noexcept {
        m_list.swap(other.m_list);
        other.m_list.clear();
        return *this;
    }
    ~LentList() { GiveBack(); }

    // Gives the list's room back now, leaving it empty without room (a later use takes room anew).
    void GiveBack() {
        m_list.clear();
        if (m_list.capacity() > 0) Store().push_back(std::move(m_list));
        m_list = List();
    }

    List& operator*() { return m_list; }
    const List& operator*() const { return m_list; }
    List* operator->() { return &m_list; }
    const List* operator->() const { return &m_list; }

    // The spare lists of this element type (for tests).
    static size_t Kept() { return Store().size(); }

private:
    using Stored = std::vector<List>;
    static Stored& Store() {
        static auto* store = new Stored();  // never destroyed: see above
        return *store;
    }
    List m_list;
};

}  // namespace eng
