#include "BusyBattle.h"

#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneLoader.h"
#include "engine/time/Time.h"
#include "game/GameComponents.h"
#include "game/battle/Agent.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/battle/SetUpFactory.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/TroopCatalogue.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"
#include "game/framework/SingletonRegistry.h"
#include "game/framework/UIManager.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/SkillSelectPanel.h"

namespace {

// The troop types of the field: every one that marches, in the troop catalogue's order, but the
// bomber, whose blast at the wall would end it.
std::vector<CharactorType> FieldTroops() {
    std::vector<CharactorType> types;
    for (const TroopDescription* troop : TroopCatalogue::All())
        if (troop->classes && troop->type != CharactorType::Artillery) types.push_back(troop->type);
    return types;
}

// Raises every kind of the skill until the skill table has no further level.
void MaxOut(SkillType type) {
    SkillMgr& skills = SkillMgr::Instance();
    // The skill has to be obtained first: the lookup below returns early when there is none to
    // raise.
    skills.UpdateSkill(type, UpgradeType::GetSkill);
    std::shared_ptr<ISkill> skill = skills.GetSkill(type);
    if (!skill) return;
    for (UpgradeType kind :
         {UpgradeType::Att, UpgradeType::Range, UpgradeType::CoolDown, UpgradeType::MaxPeople})
        for (int i = 0; i < 20; ++i)
            skills.UpdateSkill(type, kind);
}

}  // namespace

BusyBattle::BusyBattle(int level, Field field) : m_field(field) {
    eng::Log::SetQuiet(true);
    SingletonRegistry::TearDownAll();
    MsgEventSystem::RemoveAllListener();
    m_previous = eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
    DataSave::Reset();
    eng::Time::Reset();
    eng::Time::fixedStep = true;
    eng::Random::Seed(11);
    RegisterGameComponents();
    m_scene = std::make_unique<eng::Scene>();
    m_host = std::make_unique<eng::HeadlessHost>(*m_scene);
    if (!eng::SceneLoader::Load(*m_scene, "game")) {
        m_error = "the game scene could not be loaded";
        return;
    }
    for (int i = 0; i < 10 && !DataMgr::Instance().IsCompleteLoad(); ++i)
        m_host->Frame();
    m_logic = GameLogic::Instance();
    if (!m_logic || !m_logic->agent || !m_logic->agent->QuickStart(level)) {
        m_error = "no battle could be started";
        return;
    }
    m_agent = m_logic->agent.get();
    EnemyMgr::Instance().PauseSpawn();
    if (m_agent->m_queue) m_agent->m_queue->clear();
    // The wall never falls; on a standing field neither do the enemies, and no weather kills outright.
    if (field == Field::Standing)
        for (EnemyData& row : DataMgr::Instance().enemyDatas)
            row.hp = 1e9f;
    m_agent->currHp = 1e30f;
    WeatherMgr::Instance().ChangeWeather(field == Field::Standing ? WeatherState::Sun : WeatherState::Rain);
    for (SkillType type : {SkillType::Lei, SkillType::Feng, SkillType::Tu, SkillType::Bing, SkillType::Huo})
        MaxOut(type);
    FillField();
    for (int i = 0; i < 240; ++i)  // every effect loaded, the pools filled
        m_host->Frame();
    // The pools of what comes and goes with the field's mix (the troops, their arrows and the hit
    // numbers) are also given room above what the first frames used, as a level's loading would: the
    // mix swings, and each new high would otherwise make nodes. A skill's effects are held to its
    // cooldown and need none.
    NodePool* pool = NodePool::Instance();
    if (!pool) return;
    std::vector<std::string> kinds{BattleKeys::Template_Hud, BattleKeys::Template_Arrow};
    for (CharactorType type : FieldTroops())
        kinds.emplace_back(NameOf(type));
    const ResMgr& assets = ResMgr::Instance();
    for (const std::string& key : kinds) {
        auto templ = assets.AllNodeDic.find(key);
        if (templ != assets.AllNodeDic.end())
            pool->Reserve(key, templ->second, pool->UnUsePool[key].size() * 3 / 2 + kPoolRoom);
    }
}

BusyBattle::~BusyBattle() {
    // Skills and enemies are cleared while the scene still exists, and the host goes before the
    // scene it was built on. The earlier store comes back last, after the resets.
    SkillMgr::Instance().Clear();
    EnemyMgr::Instance().Reset();
    m_host.reset();
    m_scene.reset();
    SingletonRegistry::TearDownAll();
    MsgEventSystem::RemoveAllListener();
    DataSave::Reset();
    eng::Time::Reset();
    eng::SettingsStore::SetCurrent(std::move(m_previous));
}

[[gnu::noinline]] void BusyBattle::TimedFrame() {
    m_host->Frame();
}

void BusyBattle::FillField() {
    if (!m_agent) return;
    // A wave never ends: the kills are counted again from the start before they reach the level's total.
    if (m_agent->killCount >= DataMgr::Instance().GetAssigWaveCount(DataSave::CurrenWave) / 2)
        m_agent->killCount = 0;
    EnemyMgr& enemies = EnemyMgr::Instance();
    int& i = m_spawned;
    static const std::vector<CharactorType> troops = FieldTroops();
    while (enemies.GetCount() < kEnemies) {
        CharactorType type = troops[static_cast<size_t>(i) % troops.size()];
        size_t before = enemies.GetList().size();
        SetUpFactory().CreateEnemy(type, 1, std::string(NameOf(type)), m_agent);
        eng::AssetSystem::Instance().CompleteAll();
        if (enemies.GetList().size() == before) return;  // the troop could not be made
        eng::Node* node = enemies.GetList().back()->Self();
        float x = -330.0f + static_cast<float>((i * 47) % 660);
        float y = m_field == Field::Standing ? 560.0f + static_cast<float>((i * 73) % 760)
                                             : 1180.0f + static_cast<float>((i * 73) % 140);
        if (node) node->SetLocalPosition({x, y});
        ++i;
    }
}

bool BusyBattle::TakeOffer() {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->GetPanelActive(Define::Panel_SkillSelect)) return false;
    auto* panel = ui->GetPanelComponent<SkillSelectPanel>(Define::Panel_SkillSelect);
    if (!panel) return false;
    for (const std::shared_ptr<SkillUIData>& card : SkillMgr::Instance().GetSkillDatas())
        if (card) {
            panel->OnSkillItemClickHandler(card->key, card->upgradeType);
            return true;
        }
    return false;
}
