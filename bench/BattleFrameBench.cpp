// Cost of one battle frame in the game scene at its busiest: 150 live enemies of the marching
// troop types, every elemental skill held at its highest levels, and the basic attack on automatic.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/host/HeadlessHost.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/Time.h"
#include "game/GameComponents.h"
#include "game/battle/Agent.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/battle/SetUpFactory.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/enemies/BaseEnemy.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/SingletonRegistry.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillMgr.h"

namespace {

constexpr int kEnemies = 150;
const CharactorType kTroops[] = {CharactorType::Infantry, CharactorType::Hypaspist, CharactorType::Archers,
                                 CharactorType::Cavalry,  CharactorType::Drumming,  CharactorType::Ballista,
                                 CharactorType::Leader};

// Raises every kind of the skill until the skill table has no further level.
void MaxOut(SkillType type) {
    SkillMgr& skills = SkillMgr::Instance();
    skills.UpdateSkill(type, UpgradeType::GetSkill);
    std::shared_ptr<ISkill> skill = skills.GetSkill(type);
    if (!skill) return;
    for (UpgradeType kind :
         {UpgradeType::Att, UpgradeType::Range, UpgradeType::CoolDown, UpgradeType::MaxPeople})
        for (int i = 0; i < 20; ++i)
            skills.UpdateSkill(type, kind);
}

// Keeps the field at kEnemies: the fallen are replaced at the top.
void FillField(Agent& agent) {
    EnemyMgr& enemies = EnemyMgr::Instance();
    int i = enemies.GetCount();
    while (enemies.GetCount() < kEnemies) {
        CharactorType type = kTroops[i % std::size(kTroops)];
        size_t before = enemies.GetList().size();
        SetUpFactory().CreateEnemy(type, 1, std::string(NameOf(type)), &agent);
        eng::AssetSystem::Instance().CompleteAll();
        if (enemies.GetList().size() == before) return;  // the troop could not be made
        eng::Node* node = enemies.GetList().back()->Self();
        float x = -330.0f + static_cast<float>((i * 47) % 660);
        float y = 560.0f + static_cast<float>((i * 73) % 760);
        if (node) node->SetLocalPosition({x, y});
        ++i;
    }
}

void BM_BattleFrame(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    SingletonRegistry::TearDownAll();
    MsgEventSystem::RemoveAllListener();
    auto previous = eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
    DataSave::Reset();
    eng::Time::Reset();
    eng::Time::fixedStep = true;
    eng::Random::Seed(11);
    RegisterGameComponents();
    {
        eng::Scene scene;
        eng::HeadlessHost host(scene);
        if (!eng::SceneLoader::Load(scene, "game")) {
            state.SkipWithError("the game scene could not be loaded");
            return;
        }
        for (int i = 0; i < 10 && !DataMgr::Instance().IsCompleteLoad(); ++i)
            host.Frame();
        GameLogic* logic = GameLogic::Instance();
        if (!logic || !logic->agent || !logic->agent->QuickStart(1)) {
            state.SkipWithError("no battle could be started");
            return;
        }
        Agent& agent = *logic->agent;
        EnemyMgr::Instance().PauseSpawn();
        if (agent.m_queue) agent.m_queue->clear();
        // The enemies and the wall never fall, and no weather kills outright.
        for (EnemyData& row : DataMgr::Instance().enemyDatas)
            row.hp = 1e9f;
        agent.currHp = 1e30f;
        WeatherMgr::Instance().ChangeWeather(WeatherState::Sun);
        for (SkillType type :
             {SkillType::Lei, SkillType::Feng, SkillType::Tu, SkillType::Bing, SkillType::Huo})
            MaxOut(type);
        FillField(agent);
        for (int i = 0; i < 240; ++i)  // every effect loaded, the pools filled
            host.Frame();
        for (auto _ : state) {
            host.Frame();
            state.PauseTiming();
            FillField(agent);
            state.ResumeTiming();
        }
        state.counters["enemies"] = static_cast<double>(EnemyMgr::Instance().GetCount());
        state.counters["skills"] = static_cast<double>(SkillMgr::Instance().SkillDic.size());
        // Effects and bullets on the field when the run ended.
        int shown = 0;
        for (eng::Node* root : {logic->effectRoot.get(), logic->arrowRoot.get()})
            if (root)
                for (const auto& child : root->Children())
                    shown += child->ActiveSelf();
        state.counters["effects"] = shown;
        state.counters["running"] = DataSave::_state == GameState::Battle;
        SkillMgr::Instance().Clear();
        EnemyMgr::Instance().Reset();
    }
    SingletonRegistry::TearDownAll();
    MsgEventSystem::RemoveAllListener();
    DataSave::Reset();
    eng::Time::Reset();
    eng::SettingsStore::SetCurrent(std::move(previous));
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
