#pragma once
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/TroopDescription.h"

// The forms the troop types share (listening, the heal lock, range, cadence, the walk, the reset
// tint, the hero skill's flash and the death), so each troop type states only where it differs.
class StandardTroop : public BaseEnemy {
public:
    using Heals = TroopDescription::Heals;

    // Takes the troop's reaction style and whether heals reach it from its description.
    explicit StandardTroop(const TroopDescription& troop);

    // Listens to the six hits, and to the heal when the troop takes heals.
    void Reister() override;
    // The common frame, then the heal lock's clock when the troop takes heals.
    void OnUpdate() override;
    // The draw-order step, one step down, then the troop's own walking step (WhileWalking).
    void Move() override;
    // A red hit flash for the skill's attack.
    void OnHitByHeroSkill(const SkillData& data) override;
    // Finds those in front, resets the troop's looks (ResetPose) and lifts the heal lock when the
    // troop takes heals.
    void onReset() override;
    // Dies now; the body goes back to the pool half a second later.
    void OnDeathHandler() override;

protected:
    // Strikes at once on reaching the line, then every Att_Interval seconds.
    void Attack() override;
    // Within Att_Range of the target line.
    bool IsInRange() override;
    // What the troop does on each walking step once it has moved down: here the looping walk "1"
    // when switching into walking (with a log line if the skeleton is missing).
    virtual void WhileWalking();
    // The troop's looks for a new life: here the white tint and the normal animation speed.
    virtual void ResetPose();

private:
    Heals m_heals;
};
