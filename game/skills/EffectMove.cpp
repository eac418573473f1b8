/*
 * Moves the stone and lets its ContactStrike decide the hits, ending the flight at the hit limit
 * or the exit edge. After onReset it stands still until Init supplies candidates.
 */
#include "game/skills/EffectMove.h"

#include "engine/scene/Node.h"
#include "engine/time/Time.h"
#include "game/framework/NodePool.h"

void EffectMove::Init(std::vector<std::shared_ptr<BaseEnemy>> list, std::shared_ptr<SkillData> data) {
    m_strike.Init(std::move(list), std::move(data));
}

void EffectMove::onReset() {
    eng::Node* node = GetNode();
    node->SetLocalPosition({0, 0, 0});
    node->SetRotation(0);
    node->SetLocalScale({1, 1, 1});
    m_strike.Reset();
    m_handedBack = false;
}

void EffectMove::Update() {
    if (m_handedBack || !m_strike.HasTargets() || m_strike.AtLimit()) return;
    eng::Node* node = GetNode();
    node->TranslateWorld(eng::Vec3{1, 0, 0} * (kSpeed * eng::Time::dt));
    if (m_strike.StrikeTouching(node->Position(), kReach)) {
        HandBack();
        return;
    }
    // The exit is measured in the parent's local space, although the movement above is in world
    // units.
    if (node->LocalPosition().x >= kExitX) HandBack();
}

void EffectMove::HandBack() {
    // Set before asking the pool, so Update makes no second request.
    m_handedBack = true;
    if (NodePool* pool = NodePool::Instance()) pool->CollectObject(GetNode(), 0);
}
