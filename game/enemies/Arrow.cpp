/*
 * Moves a pooled arrow by frame time and reports its one hit. Init arms it, Update does nothing
 * until then, and onReset disarms it and drops the battle and troop for the next use.
 */
#include "game/enemies/Arrow.h"

#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/time/Time.h"
#include "game/data/BattleKeys.h"
#include "game/enemies/BaseEnemy.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/NodePool.h"

void Arrow::Init(bool att, float damage, BattleContext* battle, std::string troop) {
    isAtt = att;
    m_damage = damage;
    m_battle = battle;
    m_troop = std::move(troop);
}

void Arrow::onReset() {
    isAtt = false;
    m_damage = 0;
    m_battle = nullptr;
    m_troop.clear();
}

void Arrow::Update() {
    if (!isAtt) return;
    eng::Node* node = GetNode();
    node->Translate({0, -kSpeed * eng::Time::dt, 0});
    if (node->LocalPosition().y > BaseEnemy::kWallLineY) return;
    // Cleared before the hit is reported, so later updates return early even when there is no pool
    // to collect the node.
    isAtt = false;
    if (BattleContext* battle = m_battle.get()) battle->NoteWallStrike(m_troop, m_damage);
    MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, m_damage);
    if (NodePool* pool = NodePool::Instance()) pool->CollectObject(node, 0);
}

void Arrow::Describe(eng::PropertyWriter& w) const {
    w.Set("flying", isAtt);
    w.Set("damage", m_damage);
}
