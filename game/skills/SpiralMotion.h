#pragma once
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "game/framework/IResetable.h"
#include "game/skills/ContactStrike.h"

class BaseEnemy;
struct SkillData;

// The wind skill's whirlwind: it circles the point it was launched at, counter-clockwise on a
// slowly widening circle, and strikes the candidates it touches. Outside wind weather it forgets
// whom it has struck one second after its first hit, so an enemy still in its path is struck again
// and the hit limit starts afresh; in wind weather each enemy is struck at most once. Reaching the
// hit limit stops it and hands its node back to the pool.
class SpiralMotion : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(SpiralMotion)

    static constexpr float kReach = 0.25f;  // world units
    static constexpr float kMemory = 1;     // seconds the struck are remembered, outside wind

    // In the effect root's local units; speed in radians per second. maxRadius may be set by the
    // template; the other three are forced back to their starting values on every reuse.
    eng::Vec2 centerPoint{0, 0};
    float speed = 5;
    float initialRadius = 15;
    float radiusChangeRate = 10;
    float maxRadius = 40;

    // Launches the whirlwind around its current local position at `list` for the skill whose
    // live parameters are `data`.
    void Init(std::vector<std::shared_ptr<BaseEnemy>> list, std::shared_ptr<SkillData> data);
    // Handed out again by the pool. The angle and the memory timer carry on from the last use.
    void onReset() override;
    void Update() override;
    // One step along the spiral.
    void Move();

    void Read(eng::FieldReader& r) override;
    void Describe(eng::PropertyWriter& w) const override;

    const ContactStrike& Strike() const { return m_strike; }
    float Angle() const { return angle; }
    float CurrentRadius() const { return currentRadius; }

private:
    float angle = 0;
    float currentRadius = 0;
    float timer = 0;
    ContactStrike m_strike;
    bool m_handedBack = false;
};
