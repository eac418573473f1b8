/*
 * Moves a pooled bullet each frame, measures its distance to the listed enemies and sends a hit
 * event for each new one in reach. The pool's reset empties the target list, so Init has to come
 * after the node is handed out. Hit sparks come from the same pool and go back on their own timer.
 */
#include "game/skills/Bullet.h"

#include <algorithm>
#include <string>

#include "engine/scene/Node.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/data/BattleKeys.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/EnemyReactions.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillKeys.h"

// Hits and struck enemies are not cleared here; that is left to onReset.
void Bullet::Init(const std::vector<std::shared_ptr<BaseEnemy>>& target, int people, float att) {
    Targets.assign(target.begin(), target.end());  // into the room a pooled bullet keeps
    maxPeople = people;
    damage = SkillDamage::Roll(att);
}

void Bullet::onReset() {
    eng::Node* node = GetNode();
    node->SetLocalPosition({0, 0, 0});
    node->SetRotation(0);
    node->SetLocalScale({1, 1, 1});
    temp.clear();
    Targets.clear();
    count = 0;
    // Left set, this flag would make Update return at once for the whole next flight.
    m_handedBack = false;
}

void Bullet::Update() {
    if (count > maxPeople || m_handedBack) return;
    eng::Node* node = GetNode();
    // At 60 frames a second a step is 10 / 60, about 0.17 units, a third of kReach.
    node->TranslateWorld(node->Up() * (kSpeed * eng::Time::dt));
    const auto key = BattleKeys::Event_Hit(SkillType::PuGong);
    for (size_t i = 0; i < Targets.size(); ++i) {
        std::shared_ptr<BaseEnemy> enemy = Targets[i];  // held through the dispatch
        eng::Node* body = enemy ? enemy->Self() : nullptr;
        if (!body || std::find(temp.begin(), temp.end(), enemy.get()) != temp.end()) continue;
        // Killed while the bullet was on its way: its node lingers a moment, but it takes no hit.
        if (enemy->CurrHp() <= 0) continue;
        if (eng::Vec3::Distance(node->Position(), body->Position()) > kReach) continue;
        count += 1;
        temp.push_back(enemy.get());
        // The cap sets both the divisor and the limit test below. A damage of 30 lands as 30, 15,
        // 15 and so on, and with maxPeople 3 the test stays at 2 >= 3, so it never ends the
        // flight.
        if (count >= 2) count = 2;
        MsgEventSystem::Dispatch(key, enemy->SelfRef(), damage / static_cast<float>(count));
        ShowEnemyHitEffect(enemy->SelfRef());
        if (count >= maxPeople) {
            m_handedBack = true;
            if (NodePool* pool = NodePool::Instance()) pool->CollectObject(node, 0);
            break;
        }
    }
}

void Bullet::ShowEnemyHitEffect(const eng::NodeRef& target) {
    // The lambda keeps a NodeRef, not a pointer, because a first load may answer after the enemy's
    // node is gone.
    ResMgr::Instance().GetNodeAsyc(SkillKeys::Template_Hit, [target](const ResMgr::TemplatePtr& templ) {
        eng::Node* body = target.get();
        NodePool* pool = NodePool::Instance();
        if (!templ || !body || !pool) return;
        eng::Node* spark = pool->CreateObject(SkillKeys::Template_Hit, templ, body);
        if (!spark) return;
        EnemyReactions::ShowMark(*spark, SkillType::PuGong);
        // The same offset is applied as an anchored position on a UI node and as a local position
        // on any other.
        if (auto* rect = spark->GetComponent<eng::RectTransform>())
            rect->SetAnchoredPosition(kHitOffset);
        else
            spark->SetLocalPosition({kHitOffset.x, kHitOffset.y, 0});
        pool->CollectObject(spark, kHitLife);
    });
}
