#pragma once
#include <memory>

namespace eng {

// Shared flag that outlives an object, so weak handles can ask whether it still exists.
struct LifeToken {
    bool alive = true;
};

// Base of every object that others may hold weakly: nodes, components, and any other object whose
// users may outlive it.
class Object {
public:
    Object() : m_life(std::make_shared<LifeToken>()) {}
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
