#pragma once
#include <cstddef>
#include <memory>

class BaseEnemy;

// The class pool of one troop type's behaviour class, as the class pool manager keeps it without
// knowing the class (see TroopPoolOf).
class TroopPool {
public:
    virtual ~TroopPool() = default;

    // A new behaviour object of the pool's class.
    virtual std::shared_ptr<BaseEnemy> Spawn() = 0;
    // Stacks `chara` when it is exactly of the pool's class (a class derived from it does not
    // count) and answers whether it did.
    virtual bool Recycle(const std::shared_ptr<BaseEnemy>& chara) = 0;
};
