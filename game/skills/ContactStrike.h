#pragma once
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "game/data/GameTypes.h"
#include "game/data/SkillData.h"

class BaseEnemy;

// What the rolling stone and the whirlwind share: the candidates fixed at launch, the casting
// skill's live parameters, and the enemies struck so far. Each frame it strikes every candidate
// within reach that it has not struck yet, each with a damage roll of its own, up to the skill's
// hit limit; the hit goes out as the event named after the skill's type.
class ContactStrike {
public:
    using EnemyPtr = std::shared_ptr<BaseEnemy>;

    // Candidates and the skill's parameters (shared with the skill: upgrades apply at once).
    void Init(std::vector<EnemyPtr> list, std::shared_ptr<SkillData> data);
    // Back to nothing launched: no candidates, nothing struck.
    void Reset();

    // Launched with at least one candidate.
    bool HasTargets() const { return m_set && !m_Targets.empty(); }
    // The hit limit (the skill's maxpeople) is reached.
    bool AtLimit() const { return m_data && count >= m_data->maxpeople; }
    // Strikes the candidates whose node is within `reach` world units of `position`, in list
    // order. Returns true when the hit limit was reached; the enemies struck are then forgotten.
    bool StrikeTouching(eng::Vec3 position, float reach);
    // Forgets whom it has struck and starts the hit limit afresh (the whirlwind, outside wind).
    void Forget();

    const std::vector<EnemyPtr>& Targets() const { return m_Targets; }
    const std::shared_ptr<SkillData>& Data() const { return m_data; }
    SkillType Type() const { return _type; }
    int Count() const { return count; }
    bool HasStruck() const { return !filters.empty(); }

private:
    std::vector<EnemyPtr> m_Targets;
    bool m_set = false;
    std::shared_ptr<SkillData> m_data;
    SkillType _type = SkillType::PuGong;
    int count = 0;
    // The candidates struck so far (they stay in m_Targets while they are here).
    std::vector<const BaseEnemy*> filters;
};
