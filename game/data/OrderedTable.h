#pragma once
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <utility>

// A small table that keeps its entries in insertion order (the game's tables are walked in the
// order they were filled: the shop lists the upgrades so, the introduction panel the troop texts).
// Keys are unique. Appending never moves existing entries, so a pointer to a value stays valid
// until that entry is removed or the table cleared.
template <class K, class V>
class OrderedTable {
public:
    struct Entry {
        K key;
        V value;
    };

    OrderedTable() = default;
    OrderedTable(std::initializer_list<Entry> init) {
        for (const Entry& e : init)
            Set(e.key, e.value);
    }

    // The value under `key`, or null. `key` may be any type comparable with K.
    template <class Q>
    V* Find(const Q& key) {
        for (Entry& e : m_entries)
            if (e.key == key) return &e.value;
        return nullptr;
    }
    template <class Q>
    const V* Find(const Q& key) const {
        for (const Entry& e : m_entries)
            if (e.key == key) return &e.value;
        return nullptr;
    }
    template <class Q>
    bool Contains(const Q& key) const {
        return Find(key) != nullptr;
    }

    // Adds the entry at the end when the key is new; otherwise leaves the table alone and returns false.
    bool Add(K key, V value) {
        if (Contains(key)) return false;
        m_entries.push_back(Entry{std::move(key), std::move(value)});
        return true;
    }
    // Replaces the value of an existing key in place, or adds the entry at the end.
    V& Set(K key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return *v;
        }
        m_entries.push_back(Entry{std::move(key), std::move(value)});
        return m_entries.back().value;
    }
    template <class Q>
    bool Remove(const Q& key) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->key == key) {
                m_entries.erase(it);
                return true;
            }
        return false;
    }
    void clear() { m_entries.clear(); }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // Entries in insertion order.
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    const Entry& EntryAt(size_t index) const { return m_entries[index]; }

private:
    std::deque<Entry> m_entries;
};
