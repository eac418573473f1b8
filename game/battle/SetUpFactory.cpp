/*
 * Turns a spawn request into an enemy on the field in two stages: CreateEnemy asks for the node
 * template, and Assemble runs when it arrives. Since the battle may have ended meanwhile, Assemble
 * first checks the scene, the controller and the battle serial, then joins behaviour, statistics
 * and node and lists the enemy with EnemyMgr.
 */
#include "game/battle/SetUpFactory.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "game/battle/Agent.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/EnemyAttribute.h"
#include "game/enemies/EnemyView.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"

namespace {

// Enemies enter above the top of the field, anywhere across it.
constexpr float kEntryY = 1400;
constexpr int kLeftEdge = -375;
constexpr int kRightEdge = 375;

}  // namespace

void SetUpFactory::CreateEnemy(CharactorType type, int id, const std::string& templateName, Agent* agent) {
    unsigned battle = agent ? agent->BattleSerial() : 0;
    // The factories are captured by copy and `this` is not, because the SetUpFactory may be a
    // local that is gone when the template arrives.
    ResMgr::Instance().GetNodeAsyc(templateName, [attri = attriFac, chara = charaFac, type, id, templateName,
                                                  agent, battle](std::shared_ptr<eng::Template> templ) {
        Assemble(attri, chara, type, id, templateName, agent, battle, templ);
    });
}

void SetUpFactory::Assemble(const AttributeFactory& attriFac, const CharacterFactory& charaFac,
                            CharactorType type, int id, const std::string& templateName, Agent* agent,
                            unsigned battle, const std::shared_ptr<eng::Template>& templ) {
    GameLogic* logic = GameLogic::Instance();
    eng::Node* enemyRoot = logic ? logic->enemyRoot.get() : nullptr;
    // The controller's address is compared before it is used: `agent` may have been destroyed
    // during the load, and only a match with the scene's current controller allows the calls
    // below.
    if (!templ || !enemyRoot || !logic || logic->agent.get() != agent) {
        eng::Log::Error("cannot make the enemy \"" + templateName +
                        "\": " + (!templ ? "its template did not load" : "the battle scene is gone"));
        return;
    }
    // Arrived after the player left, or after the battle was won or lost: it would walk on the main
    // panel and join the next battle.
    if (agent && !agent->IsBattleLive(battle)) {
        eng::Log::Info("the enemy \"" + templateName + "\" arrived after its battle ended and is not made");
        return;
    }
    // Both parts are made before the node, so a failure leaves nothing standing in the scene.
    std::shared_ptr<BaseEnemy> behaviour = charaFac.CreatCharacter(type);
    std::shared_ptr<EnemyAttribute> attributes = attriFac.CreatCharacter(type, id);
    if (!behaviour || !attributes) {
        eng::Log::Error("cannot make the enemy \"" + templateName + "\" (enemy row " + std::to_string(id) +
                        ")");
        return;
    }
    NodePool* pool = NodePool::Instance();
    eng::Node* node = pool ? pool->CreateObject(templateName, templ, enemyRoot) : nullptr;
    if (!node) return;
    // Whole x positions from -375 to 374, as the upper bound is excluded.
    node->SetLocalPosition({static_cast<float>(eng::Random::Range(kLeftEdge, kRightEdge)), kEntryY, 0});
    // Drawn behind the enemies already on the field.
    node->SetAsFirstSibling();
    behaviour->Init(attributes, node, logic->targetLine.get(), agent);
    if (EnemyView* view = node->GetComponent<EnemyView>()) view->Init(attributes->Hp());
    behaviour->Reister();
    behaviour->onReset();
    // Listed last, so the queries and the frame step meet only enemies that are fully set up.
    EnemyMgr::Instance().AddEnemy(behaviour);
}
