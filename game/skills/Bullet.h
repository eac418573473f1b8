#pragma once
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "game/framework/IResetable.h"

class BaseEnemy;

// The basic attack's bullet: it flies straight along its own up axis and strikes the enemies of
// its list that it touches, the first for its full damage and every later one for half. With a hit
// limit of 1 or 2 it hands its node back to the pool at that hit; with 3 or more it passes through
// everyone it touches until the basic attack's delayed hand-back ends its flight.
class Bullet : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(Bullet)

    static constexpr float kSpeed = 10;      // world units per second
    static constexpr float kReach = 0.5f;    // world units
    static constexpr float kHitLife = 0.5f;  // seconds the hit spark shows
    static constexpr eng::Vec2 kHitOffset{10, -25};

    // The enemies it may strike: the list the basic attack made for this shot.
    std::vector<std::shared_ptr<BaseEnemy>> Targets;
    float damage = 0;
    int maxPeople = 0;
    // The enemies already struck.
    std::vector<const BaseEnemy*> temp;
    // Hits so far, never above 2: the first hit divides the damage by 1, every later one by 2.
    int count = 0;

    // `damage` is the basic attack's att; the bullet's own damage is rolled from it.
    void Init(const std::vector<std::shared_ptr<BaseEnemy>>& target, int people, float att);
    // Handed out again by the pool: at the parent's origin, unrotated, nothing to strike.
    void onReset() override;
    void Update() override;
    // The spark "hit" on the struck enemy's node.
    static void ShowEnemyHitEffect(const eng::NodeRef& target);

    bool HandedBack() const { return m_handedBack; }

private:
    // Once it has handed itself back the bullet strikes nobody else while it waits for the pool.
    bool m_handedBack = false;
};
