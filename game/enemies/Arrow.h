#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "game/enemies/BattleContext.h"
#include "game/framework/IResetable.h"

// An enemy arrow (or bolt): once launched it flies straight down and, on reaching the wall line,
// hurts the wall once and goes back to the node pool. It has no target, it keeps flying while the
// battle is paused and after its shooter has died, and nothing can stop it.
class Arrow : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(Arrow)

    // World units per second.
    static constexpr float kSpeed = 10;

    // `battle` notes the landing under `troop`, the shooter's class (none: only the bus hears it).
    void Init(bool att, float damage, BattleContext* battle = nullptr, std::string troop = {});
    void onReset() override;
    void Update() override;

    bool IsFlying() const { return isAtt; }
    float Damage() const { return m_damage; }

    void Describe(eng::PropertyWriter& w) const override;

private:
    bool isAtt = false;
    float m_damage = 0;
    eng::Ref<BattleContext> m_battle;
    std::string m_troop;
};
