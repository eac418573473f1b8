/*
 * Init fixes the candidates, then StrikeTouching tests them by distance on each call and sends a
 * hit event for each one newly in reach. Damage and hit limit are read from the shared skill data
 * at every strike, whereas the event type is settled once in Init.
 */
#include "game/skills/ContactStrike.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/scene/Node.h"
#include "game/data/BattleKeys.h"
#include "game/enemies/BaseEnemy.h"
#include "game/framework/MsgEventSystem.h"
#include "game/skills/SkillDamage.h"

void ContactStrike::Init(std::vector<EnemyPtr> list, std::shared_ptr<SkillData> data) {
    m_Targets = std::move(list);
    m_set = true;
    m_data = std::move(data);
    // Missing data or a number that is no SkillType falls back to PuGong.
    std::optional<SkillType> type = m_data ? SkillTypeFromInt(m_data->type) : std::nullopt;
    _type = type.value_or(SkillType::PuGong);
}

void ContactStrike::Reset() {
    count = 0;
    m_Targets.clear();
    m_set = false;
    filters.clear();
}

bool ContactStrike::StrikeTouching(eng::Vec3 position, float reach) {
    if (!m_data) return false;
    const auto key = BattleKeys::Event_Hit(_type);
    // The list may not grow here, but walk it by index as it stands at each step.
    for (size_t i = 0; i < m_Targets.size(); ++i) {
        EnemyPtr enemy = m_Targets[i];  // held through the dispatch
        eng::Node* node = enemy ? enemy->Self() : nullptr;
        if (!node) continue;
        if (eng::Vec3::Distance(position, node->Position()) > reach) continue;
        if (std::find(filters.begin(), filters.end(), enemy.get()) != filters.end()) continue;
        float damage = SkillDamage::Roll(m_data->att);
        MsgEventSystem::Dispatch(key, enemy->SelfRef(), damage);
        filters.push_back(enemy.get());
        count += 1;
        if (count >= m_data->maxpeople) {
            // Only the struck list is emptied. `count` keeps its value, so with maxpeople 3 the
            // third hit returns true and AtLimit holds until Forget or Reset.
            filters.clear();
            return true;
        }
    }
    return false;
}

// Unlike Reset, this keeps the candidates, so the same enemies can be struck again.
void ContactStrike::Forget() {
    filters.clear();
    count = 0;
}
