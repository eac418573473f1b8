/*
 * Adapts the typed ClassObjectPool to the TroopPool interface, so behaviour objects can be spawned
 * and taken back through BaseEnemy pointers.
 */
#pragma once
#include <memory>
#include <typeinfo>

#include "game/enemies/BaseEnemy.h"
#include "game/enemies/TroopPool.h"
#include "game/framework/ClassObjectPool.h"

// The class pool of the troop class T.
template <class T>
class TroopPoolOf final : public TroopPool {
public:
    explicit TroopPoolOf(int count) : objects(count) {}

    ClassObjectPool<T> objects;

    std::shared_ptr<BaseEnemy> Spawn() override { return objects.Spawn(); }
    bool Recycle(const std::shared_ptr<BaseEnemy>& chara) override {
        if (!chara) return false;
        const BaseEnemy& enemy = *chara;
        // Compares the object's dynamic type, and only an exact match makes the unchecked cast
        // below valid.
        if (typeid(enemy) != typeid(T)) return false;
        objects.Recycle(std::static_pointer_cast<T>(chara));
        return true;
    }
};
