#pragma once
#include "game/enemies/BaseEnemy.h"

// The shield bearer: a foot soldier whose shield, worth four fifths of its hit points, soaks up the
// ordinary hit flashes until it breaks; thunder and fire hurt it more, the fog thrust bites less,
// and without its shield it walks and strikes with animations of its own.
class Hypaspist : public BaseEnemy {
public:
    Hypaspist();

    // What is left of the shield; set when the soldier is set up, never restored.
    float shieldHp = 0;
    bool hasShield() const { return shieldHp > 0; }

    void Reister() override;
    void OnUpdate() override;
    void Move() override;
    void OnHitByHeroSkill(const SkillData& data) override;
    void onReset() override;
    void OnDeathHandler() override;

protected:
    void Attack() override;
    bool IsInRange() override;
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
    void TakeFlashDamage(float damage) override;
};
