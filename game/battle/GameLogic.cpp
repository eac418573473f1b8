/*
 * Ties the battle to its scene: Awake publishes the component and finds the root nodes, then hands
 * two of them to the weather and message managers before the controller is made. From then on
 * Update drives that controller each frame.
 */
#include "game/battle/GameLogic.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/battle/Agent.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/DataSave.h"
#include "game/framework/ADMgr.h"
#include "game/framework/MsgMgr.h"

namespace {

// A missing node is logged and returned as null. A null parent is accepted too, so a missing
// enemyRoot also reports targetLine instead of crashing.
eng::Node* FindRoot(eng::Node* parent, const char* name) {
    eng::Node* found = parent ? parent->FindChild(name) : nullptr;
    if (!found) eng::Log::Error(std::string("GameLogic: the scene has no \"") + name + "\" where it belongs");
    return found;
}

}  // namespace

// Defined here, where Agent is a complete type, because the unique_ptr member must be able to
// delete it.
GameLogic::GameLogic() = default;
GameLogic::~GameLogic() = default;

GameLogic* GameLogic::Instance() {
    // The scene is searched only when the remembered component is gone.
    if (GameLogic* live = s_entry.get()) return live;
    eng::Scene* scene = eng::Scene::Current();
    GameLogic* found = scene ? scene->FindComponent<GameLogic>() : nullptr;
    s_entry = found;
    return found;
}

void GameLogic::Awake() {
    s_entry = this;
    InitData();
    ADMgr::Instance().Init();
}

void GameLogic::InitData() {
    eng::Node* self = GetNode();
    enemyRoot = FindRoot(self, "enemyRoot");
    arrowRoot = FindRoot(self, "arrowRoot");
    effectRoot = FindRoot(self, "effectRoot");
    messgeRoot = FindRoot(self, "messgeRoot");
    targetLine = FindRoot(enemyRoot.get(), "targetLine");
    WeatherMgr::Instance().SetEffectParent(effectRoot.get());
    MsgMgr::Instance().SetRoot(messgeRoot.get());
    DataSave::Init();
    // Comes last, so the roots and the player's state are ready when the controller is built.
    CreateAgent();
}

void GameLogic::CreateAgent() {
    agent = std::make_unique<Agent>(this);
}

void GameLogic::Update() {
    if (!agent) return;
    agent->RunPendingStart();
    agent->OnUpdate();
}

void GameLogic::OnApplicationQuit() {
    DataSave::Save();
}
