#pragma once
#include <memory>

#include "engine/base/RecyclingAllocator.h"

// How things stay alive, and how code that outlives something finds out it is gone. One rule for
// engine and game alike (docs/lifetimes.md says it at more length):
//
// - Every object has one owner, which holds it by unique_ptr or by value: a node its children and
//   components, the game entry the battle controller, a panel its list, the singleton registry
//   the managers. Only the co-owned objects below have more.
// - Anything that is called back later, or looked at later, by code that does not own it derives
//   from eng::Object, and that code keeps an eng::Ref to it and asks it before use. This covers
//   nodes and components, and plain objects alike: the battle controller, enemies, skills, the
//   managers whose asset loads complete later, the scroll list, and every owner of an event
//   listener (the bus keeps the owner's life with each registration and never calls a dead one).
//   A lambda handed to a load, a widget or a timer that may run after its object is gone
//   captures an eng::Ref, never a bare `this`.
// - shared_ptr only where a running routine, a callback in flight or a list walked while it
//   changes must keep a plain object alive for as long as it runs (enemies and their statistics,
//   skills and their records, the spawn queue), and for loaded assets shared read-only by the cache
//   and their users. Whether such an object still exists is asked through eng::Ref too, never a
//   weak_ptr.
// - No shared_ptr to a raw pointer and no private "alive" flags: that is what the life token is.
//
// Destruction of nodes waits for the end of the frame, so a handle taken during a frame stays
// valid until that frame's end even when its node was asked to go.

namespace eng {

// Shared flag that outlives an object, so weak handles can ask whether it still exists.
struct LifeToken {
    bool alive = true;
};

// Base of every object that others may hold weakly: nodes, components, and any other object whose
// users may outlive it. Not copyable: a copy would be another object under the same life.
class Object {
public:
    // The token takes a recycled block (Recycler): objects are made and dropped every frame.
    Object() : m_life(MakeRecycled<LifeToken>()) {}
    virtual ~Object() { m_life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& Life() const { return m_life; }

private:
    std::shared_ptr<LifeToken> m_life;
};

// A weak handle to a node or component: `alive()` answers whether the object still exists.
// Dereferencing a dead handle yields nullptr, never freed memory.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_ptr(object), m_life(object ? object->Life() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : m_ptr(other.Raw()), m_life(other.Token()) {}

    T* get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    bool alive() const { return m_life && m_life->alive; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() {
        m_ptr = nullptr;
        m_life.reset();
    }
    // Identity comparison: two handles are equal when they name the same object (alive or not).
    bool operator==(const Ref& other) const { return m_ptr == other.m_ptr && m_life == other.m_life; }
    bool operator==(const T* other) const { return get() == other; }

    // The stored pointer, even when the object is gone; only for identity and hashing.
    T* Raw() const { return m_ptr; }
    const std::shared_ptr<LifeToken>& Token() const { return m_life; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<LifeToken> m_life;
};

class Node;
using NodeRef = Ref<Node>;

}  // namespace eng
