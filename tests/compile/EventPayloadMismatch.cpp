// Built once as it stands, this file must compile: the game's event keys take their own payloads.
// Built with one CASE_ macro, it must not: each case sends, or listens with, a payload its key does
// not state, and the build fails on the bus's check (ctest matches its message).
#include <string>

#include "engine/scene/Node.h"
#include "game/data/BattleKeys.h"
#include "game/data/Define.h"
#include "game/framework/MsgEventSystem.h"
#include "game/skills/SkillKeys.h"

namespace {

class Listener : public eng::Object {
public:
    void OnDamage(float) {}
    void OnCount(int) {}
    void OnHit(eng::NodeRef, float) {}
};

}  // namespace

void UseTheKeys(Listener* listener, eng::Node* node) {
    MsgEventSystem::AddListener(BattleKeys::Event_OnEnemyDoAttack, listener, MSG_HANDLER(Listener::OnDamage));
    MsgEventSystem::AddListener(BattleKeys::Event_EnemyDeath, listener, MSG_HANDLER(Listener::OnCount));
    MsgEventSystem::AddListener(BattleKeys::Event_Hit(SkillType::Lei), listener,
                                MSG_HANDLER(Listener::OnHit));
    MsgEventSystem::AddListener(SkillKeys::Event_AutoAttackUI, listener, "OnMode", [](bool) {});
    MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, 5.0f);
    MsgEventSystem::Dispatch(BattleKeys::Event_EnemyDeath, 1);
    MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, node, 2.0f);  // a node travels as its handle
    MsgEventSystem::Dispatch(SkillKeys::Event_PlayAttackAnimation, "3");
    MsgEventSystem::Dispatch(BattleKeys::Event_GameStart);
    MsgEventSystem::RemoveListener(BattleKeys::Event_EnemyDeath, listener, MSG_HANDLER(Listener::OnCount));
#if defined(CASE_INT_SENT_FOR_FLOAT)
    MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, 5);
#elif defined(CASE_ENUM_SENT_FOR_INT)
    MsgEventSystem::Dispatch(SkillKeys::Event_BulletCount, SkillType::Lei);
#elif defined(CASE_ARGUMENT_MISSING)
    MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, node);
#elif defined(CASE_ARGUMENT_TOO_MANY)
    MsgEventSystem::Dispatch(BattleKeys::Event_GameStart, 1);
#elif defined(CASE_HANDLER_OF_ANOTHER_TYPE)
    MsgEventSystem::AddListener(BattleKeys::Event_EnemyDeath, listener, MSG_HANDLER(Listener::OnDamage));
#elif defined(CASE_CALLABLE_OF_ANOTHER_TYPE)
    MsgEventSystem::AddListener(SkillKeys::Event_AutoAttackUI, listener, "OnMode", [](int) {});
#elif defined(CASE_REMOVAL_OF_ANOTHER_TYPE)
    MsgEventSystem::RemoveListener(Define::Event_CoinChange, listener, MSG_HANDLER(Listener::OnCount));
#endif
}
