#pragma once
#include <memory>

#include "engine/base/Object.h"

// Gives a plain game object that listens on the event bus (the battle controller, an enemy, a
// skill) a life the bus can see: once the object is gone, its listeners are never called again,
// whether or not it removed them. Scene nodes and components need no such base: the bus watches
// their own life.
class MsgOwner {
public:
    MsgOwner() : m_msgLife(std::make_shared<eng::LifeToken>()) {}
    // A copy is a listener in its own right, with a life of its own.
    MsgOwner(const MsgOwner&) : MsgOwner() {}
    MsgOwner& operator=(const MsgOwner&) { return *this; }
    ~MsgOwner() { m_msgLife->alive = false; }

    const std::shared_ptr<eng::LifeToken>& MsgLife() const { return m_msgLife; }

private:
    std::shared_ptr<eng::LifeToken> m_msgLife;
};
