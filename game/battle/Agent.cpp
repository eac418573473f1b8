#include "game/battle/Agent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/Label.h"
#include "game/battle/BattleHaptics.h"
#include "game/battle/ClassPoolMgr.h"
#include "game/battle/EndlessWaves.h"
#include "game/battle/GameLogic.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/LevelStars.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/PlayerAttri.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"
#include "game/framework/UIManager.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillFactory.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/BattlePanel.h"
#include "game/ui/BattleScreenKeys.h"
#include "game/ui/SettlementPanel.h"

namespace {

constexpr float kVictoryDelay = 2;
// The wall fire shows once the wall is down to this share of its hit points.
constexpr float kFireShare = 0.5f;
// What the main panel hands the battle panel as the wall's hit points (the panel reads the upgrade).
constexpr float kPanelHp = 5000;

const std::string kDailyTitle = "每日挑战";
const std::string kEndlessTitle = "第{0}波";
const std::string kDailyLine = "每日挑战 {0}{1}  得分 {2}  今日最佳 {3}";
const std::string kPracticeMark = "（练习）";
const std::string kEndlessLine = "守住 {0} 波  击杀 {1}  最佳 {2} 波";

float UpgradeValue(BaseAttData* record, const char* what) {
    if (!record) {
        eng::Log::Error(std::string("the player's upgrades lack ") + what);
        return 0;
    }
    return record->_value;
}

// Truncates toward zero, clamped so that any value converts safely.
int Truncate(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

UIManager* Panels() {
    return UIManager::Instance();
}

void OpenSettlement(UIManager* ui) {
    if (!ui) return;
    ui->HidePanel(Define::Panel_Battle);
    ui->ShowPanel(Define::Panel_Settlement);
    // Nothing of the battle stays open over its settlement.
    ui->HidePanel(Define::Panel_SkillSelect);
    ui->HidePanel(BattleScreenKeys::Panel_Hearten);
}

}  // namespace

Agent::Agent(GameLogic* host) : taskHost(host) {
    ClassPoolMgr::Instance().Init();
    EnemyMgr::Instance().Init(this);
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlayBgm();
    WeatherMgr::Instance().Init();
    DataMgr::Instance().AddListance([self = eng::Ref<Agent>(this)] {
        Agent* alive = self.get();
        if (!alive) return;
        alive->Rigister();
        alive->InitUI();
    });
}

Agent::~Agent() {
    // A controller that goes (a test's scene) leaves nobody calling into it.
    UnRegister();
    MsgEventSystem::RemoveListener(BattleKeys::Event_BackToMainPanel, this,
                                   MSG_HANDLER(Agent::OnBackToMainPanel));
    if (EnemyMgr::HasInstance() && EnemyMgr::Instance().GetAgent() == this)
        EnemyMgr::Instance().Init(nullptr);
}

void Agent::Rigister() {
    if (m_listening) return;
    m_listening = true;
    MsgEventSystem::AddListener(BattleKeys::Event_OnEnemyDoAttack, this,
                                MSG_HANDLER(Agent::OnPlayerBeAttackHandler));
    MsgEventSystem::AddListener(BattleKeys::Event_EnemyDeath, this, MSG_HANDLER(Agent::OnEnemyDeathHandler));
    MsgEventSystem::AddListener(BattleKeys::Event_GetBackBattle, this,
                                MSG_HANDLER(Agent::OnGetBackBattleHandler));
    MsgEventSystem::AddListener(BattleKeys::Event_GameStart, this, MSG_HANDLER(Agent::OnGameStartHandler));
    MsgEventSystem::AddListener(BattleKeys::Event_ReStartOrNext, this, MSG_HANDLER(Agent::OnReStartOrNext));
    MsgEventSystem::AddListener(BattleKeys::Event_BackToMainPanel, this,
                                MSG_HANDLER(Agent::OnBackToMainPanel));
    MsgEventSystem::AddListener(BattleKeys::Event_ReleaseHeroSkill, this,
                                MSG_HANDLER(Agent::OnReleaseHeroSkill));
}

void Agent::UnRegister() {
    MsgEventSystem::RemoveListener(BattleKeys::Event_OnEnemyDoAttack, this,
                                   MSG_HANDLER(Agent::OnPlayerBeAttackHandler));
    MsgEventSystem::RemoveListener(BattleKeys::Event_EnemyDeath, this,
                                   MSG_HANDLER(Agent::OnEnemyDeathHandler));
    MsgEventSystem::RemoveListener(BattleKeys::Event_GetBackBattle, this,
                                   MSG_HANDLER(Agent::OnGetBackBattleHandler));
    MsgEventSystem::RemoveListener(BattleKeys::Event_GameStart, this, MSG_HANDLER(Agent::OnGameStartHandler));
    MsgEventSystem::RemoveListener(BattleKeys::Event_ReStartOrNext, this,
                                   MSG_HANDLER(Agent::OnReStartOrNext));
    MsgEventSystem::RemoveListener(BattleKeys::Event_ReleaseHeroSkill, this,
                                   MSG_HANDLER(Agent::OnReleaseHeroSkill));
}

void Agent::InitUI() {
    if (UIManager* ui = Panels()) ui->ShowPanel(Define::Panel_Main);
}

void Agent::OnUpdate() {
    if (DataSave::_state != GameState::Battle) return;
    EnemyMgr& mgr = EnemyMgr::Instance();
    // An enemy may leave the list during its own step (a bomber dies as it strikes): walk a copy
    // and pass over whoever has left it meanwhile.
    m_walk.assign(mgr.GetList().begin(), mgr.GetList().end());
    for (const std::shared_ptr<BaseEnemy>& enemy : m_walk)
        if (mgr.Contains(enemy)) enemy->OnUpdate();
    m_walk.clear();
    m_held.assign(mgr.GetHoldDeletList().begin(), mgr.GetHoldDeletList().end());
    for (const std::shared_ptr<BaseEnemy>& enemy : m_held)
        mgr.Remove(enemy);
    m_held.clear();
    SkillMgr::Instance().OnUpdate();
}

eng::TaskId Agent::StartTimedTask(eng::Task task) {
    GameLogic* host = taskHost.get();
    if (!host) {
        eng::Log::Error("the battle controller has no task host: a timed task is dropped");
        return 0;
    }
    return host->StartTask(std::move(task));
}

void Agent::StopTimedTasks() {
    if (GameLogic* host = taskHost.get()) host->StopAllTasks();
}

void Agent::Delay(std::function<void()> cb, float timer) {
    StartTimedTask(DoSomething(std::move(cb), timer));
}

eng::Task Agent::DoSomething(std::function<void()> cb, float timer) {
    co_await eng::Wait(timer);
    if (cb) cb();
}

// --- the enemies' battle context

eng::Node* Agent::EnemyRoot() const {
    GameLogic* logic = taskHost.get();
    return logic ? logic->enemyRoot.get() : nullptr;
}

eng::Node* Agent::EffectRoot() const {
    GameLogic* logic = taskHost.get();
    return logic ? logic->effectRoot.get() : nullptr;
}

WeatherState Agent::Weather() const {
    return WeatherMgr::Instance().GetCurrentWeather();
}

const Agent::EnemyList& Agent::LiveEnemies() const {
    return EnemyMgr::Instance().GetList();
}

bool Agent::IsLive(const EnemyPtr& enemy) const {
    return EnemyMgr::Instance().Contains(enemy);
}

void Agent::Leave(const EnemyPtr& enemy) {
    EnemyMgr::Instance().Remove(enemy);
}

void Agent::EnemiesAround(const EnemyPtr& centre, float range, float maxPeople, EnemyList& around) const {
    EnemyMgr::Instance().GetCircleRange(centre, range, maxPeople, around);
}

void Agent::NoteWallStrike(const std::string& troop, float damage) {
    if (!m_settled) wallDamage[troop] += damage;
}

// --- battle start

void Agent::OnGameStartHandler() {
    ++m_battle;
    m_victoryPending = false;
    m_settled = false;
    isShowFire = false;
    stars = 0;
    wallDamage.clear();
    InitEnemy();
    InitPlayer();
    InitSkill();
}

void Agent::InitEnemy() {
    // A spawn task still holding the old queue finds it empty and ends.
    if (m_queue) m_queue->clear();
    waveKills = 0;
    DataMgr& data = DataMgr::Instance();
    switch (BattleMode::Kind()) {
        case BattleModeKind::Daily:
            m_queue = std::make_shared<EnemyMgr::WaveQueue>(m_daily ? m_daily->queue : EnemyMgr::WaveQueue{});
            break;
        case BattleModeKind::Endless:
            endlessWave = 1;
            wavesHeld = 0;
            m_queue = std::make_shared<EnemyMgr::WaveQueue>(EndlessWaves::Queue(data, endlessWave));
            break;
        case BattleModeKind::Campaign:
            m_queue = std::make_shared<EnemyMgr::WaveQueue>(data.GetAssignWaveListById(DataSave::CurrenWave));
            break;
    }
    m_waveTotal = static_cast<int>(m_queue->size());
    if (m_queue->empty())
        eng::Log::Warning("level " + std::to_string(DataSave::CurrenWave) +
                          " has no enemies in the wave table: its battle has nothing to fight");
    EnemyMgr::Instance().ResumeSpawn(m_queue);
}

void Agent::InitPlayer() {
    attri = std::make_shared<PlayerAttri>();
    attri->SetHp(
        static_cast<float>(Truncate(UpgradeValue(BattleMode::BaseAtt(UpgradeType::PlusHp), "PlusHp"))));
    currHp = attri->Hp();
}

void Agent::InitSkill() {
    SkillMgr& skills = SkillMgr::Instance();
    skills.OnStart();
    std::shared_ptr<ISkill> skill = SkillFactory::Instance().CreatSkill(SkillType::PuGong);
    if (!skill || !skill->_data()) {
        eng::Log::Error("no basic attack could be made");
        return;
    }
    SkillData& data = *skill->_data();
    data.att = UpgradeValue(BattleMode::BaseAtt(UpgradeType::Att), "Att");
    data.cooldown = UpgradeValue(BattleMode::BaseAtt(UpgradeType::CoolDown), "CoolDown");
    data.range = UpgradeValue(BattleMode::BaseAtt(UpgradeType::Range), "Range");
    data.maxpeople = Truncate(UpgradeValue(BattleMode::BaseAtt(UpgradeType::MaxPeople), "MaxPeople"));
    skills.AddSkill(skill);
}

// --- during the battle

void Agent::OnPlayerBeAttackHandler(float damage) {
    // Arrows still in flight and blows struck in the same frame land on a battle already over.
    if (m_settled) return;
    BattleHaptics::WallStruck();
    currHp -= damage;
    if (m_modeRunLive) {
        Fold(eng::Time::frameCount - m_modeStartFrame);
        FoldFloat(currHp);
    }
    float full = attri ? attri->Hp() : 0;
    if (currHp <= full * kFireShare && !isShowFire) {
        isShowFire = true;
        ShowWallFire();
    }
    // A fallen wall is a defeat, even with the victory on its way after the last kill.
    if (currHp <= 0) Settle(false);
}

void Agent::ShowWallFire() {
    eng::Ref<Agent> self(this);
    unsigned battle = m_battle;
    ResMgr::Instance().GetNodeAsyc(
        BattleKeys::Template_ZhaoHuo, [self, battle](const std::shared_ptr<eng::Template>& templ) {
            Agent* alive = self.get();
            if (!alive || !alive->IsBattleLive(battle)) return;  // the battle it burnt in is over
            GameLogic* logic = GameLogic::Instance();
            eng::Node* effectRoot = logic ? logic->effectRoot.get() : nullptr;
            NodePool* pool = NodePool::Instance();
            if (!templ || !effectRoot || !pool) return;
            eng::Node* fire = pool->CreateObject(BattleKeys::Template_ZhaoHuo, templ, effectRoot);
            if (!fire) return;
            UIManager* ui = Panels();
            eng::Node* panel = ui ? ui->GetPanel(Define::Panel_Battle) : nullptr;
            eng::Node* wall = panel ? panel->FindChild("def") : nullptr;
            if (wall)
                fire->SetPosition(wall->Position());
            else
                eng::Log::Error("the battle panel has no wall picture \"def\" to set on fire");
        });
}

void Agent::OnEnemyDeathHandler(int count) {
    if (m_settled) return;  // a kill after the end (a bullet still flying) changes nothing
    killCount += 1;
    waveKills += 1;
    if (m_modeRunLive) {
        Fold(eng::Time::frameCount - m_modeStartFrame);
        Fold(static_cast<uint64_t>(killCount));
    }
    int total = WaveTotal();
    if (BattleMode::Kind() == BattleModeKind::Endless) {
        // The last enemy of a wave: the next one comes as a victory would.
        if (waveKills == total) {
            wavesHeld = endlessWave;
            eng::Ref<Agent> self(this);
            unsigned battle = m_battle;
            int next = endlessWave + 1;
            Delay(
                [self, battle, next] {
                    Agent* alive = self.get();
                    if (alive && alive->IsBattleLive(battle)) alive->BeginEndlessWave(next);
                },
                kVictoryDelay);
            return;
        }
    } else if (WaveKills() >= total) {
        if (m_victoryPending) return;
        m_victoryPending = true;
        eng::Ref<Agent> self(this);
        unsigned battle = m_battle;
        Delay(
            [self, battle] {
                Agent* alive = self.get();
                // A defeat in the meantime has settled the battle.
                if (alive && alive->IsBattleLive(battle)) alive->Settle(true);
            },
            kVictoryDelay);
        return;
    }
    if (DataSave::_state == GameState::OpenUI) return;  // kills behind an open panel earn nothing
    exp += count;
    if (exp < GetValueSelectCard()) return;
    UIManager* ui = Panels();
    if (!ui || ui->GetPanelActive(Define::Panel_SkillSelect)) return;
    // Asking also draws the offer the card panel will show.
    if (SkillMgr::Instance().IsNullSelectSkill()) return;
    exp = 0;
    DataSave::_state = GameState::OpenUI;
    EnemyMgr::Instance().PauseSpawn();
    ui->ShowPanel(Define::Panel_SkillSelect);
}

int Agent::WaveTotal() const {
    if (BattleMode::IsCampaign()) return DataMgr::Instance().GetAssigWaveCount(DataSave::CurrenWave);
    return m_waveTotal;
}

int Agent::WaveKills() const {
    return BattleMode::IsCampaign() ? killCount : waveKills;
}

int Agent::GetValueSelectCard() const {
    int total = WaveTotal();
    if (total <= 0) return 4;
    // In single precision, as the game has always counted: 9 of 30 is exactly 0.3. The endless
    // defence counts each wave on its own: the thresholds start again with every wave.
    float r = static_cast<float>(WaveKills()) / static_cast<float>(total);
    if (r > 0.9f) return 20;
    if (r > 0.7f) return 16;
    if (r > 0.5f) return 12;
    if (r > 0.3f) return 8;
    return 4;
}

void Agent::Settle(bool isWin) {
    if (m_settled) return;
    m_settled = true;
    m_victoryPending = false;
    UIManager* ui = Panels();
    if (!BattleMode::IsCampaign()) {
        DataSave::_state = GameState::OpenUI;
        EnemyMgr::Instance().PauseSpawn();
        ModeRunResult result = EndModeRun(isWin);
        // Only the kills are paid, as after a defeat; no gemstones, no level, no perfect flag.
        SettlementData data;
        data.killCoin = static_cast<float>(killCount);
        data.allCoin = killCount;
        DataSave::SetCoin(DataSave::Coin() + static_cast<float>(data.allCoin));
        OpenSettlement(ui);
        stars = 0;  // no level's stars are earned outside the campaign
        if (auto* panel = ui ? ui->GetPanelComponent<SettlementPanel>(Define::Panel_Settlement) : nullptr) {
            panel->UpdateText(data, isWin, false, 0, DataSave::CurrenWave);
            panel->ShowStars(0);
        }
        ShowModeLine(ModeLineText(result));
        return;
    }
    const int played = DataSave::CurrenWave;
    if (isWin && DataSave::CurrenWave >= DataSave::wave) {
        DataSave::wave = DataSave::wave + 1;
        DataSave::CurrenWave = DataSave::wave;
    }
    DataSave::_state = GameState::OpenUI;
    // Kept before the coins are paid, so that the same write carries them.
    stars = isWin ? LevelStars::ForVictory(std::max(currHp, 0.0f), attri ? attri->Hp() : 0) : 0;
    LevelStars::Keep(played, stars);
    // After the level has advanced: a victory's level bonus uses the new level number.
    SettlementData data = GetSettleData(isWin);
    DataSave::SetCoin(DataSave::Coin() + static_cast<float>(data.allCoin));
    OpenSettlement(ui);
    int gems = 0;
    bool perfect = false;
    if (isWin) {
        gems = eng::Random::Range(1, 3);
        DataSave::SetGemstone(DataSave::Gemstone() + static_cast<float>(gems));
        data.gemstone = gems;
        perfect = IsPerfectVictory();
    } else {
        EnemyMgr::Instance().PauseSpawn();
    }
    if (auto* panel = ui ? ui->GetPanelComponent<SettlementPanel>(Define::Panel_Settlement) : nullptr) {
        panel->UpdateText(data, isWin, perfect, perfect ? static_cast<float>(gems) : 0, played);
        panel->ShowStars(stars);
    } else
        eng::Log::Error(std::string("no settlement panel to show the ") + (isWin ? "victory" : "defeat") +
                        " on");
    ShowModeLine("");
}

bool Agent::IsPerfectVictory() const {
    return attri && currHp == attri->Hp();
}

SettlementData Agent::GetSettleData(bool isWin) const {
    SettlementData data;
    float a = isWin ? static_cast<float>(DataSave::CurrenWave * 5) : 0;
    float full = attri ? attri->Hp() : 0;
    // A wall beaten below zero pays as a wall at zero: no figure is ever negative.
    float wall = std::max(currHp, 0.0f);
    data.lifeCoin = wall > 0 ? a + 10 : 0;
    // The share is truncated before it is paid: only an untouched wall earns the 50.
    int share = full > 0 ? Truncate(wall / full) : 0;
    data.hpCoin = a + 50.0f * static_cast<float>(share);
    data.killCoin = a + static_cast<float>(killCount);
    data.allCoin = Truncate(static_cast<double>(data.lifeCoin + data.hpCoin + data.killCoin));
    return data;
}

void Agent::OnGetBackBattleHandler() {
    // A panel closing late (a rally video that ends after the settlement) does not resume it.
    if (m_settled) return;
    if (DataSave::_state == GameState::Battle) return;
    EnemyMgr::Instance().ResumeSpawn(m_queue);
    DataSave::_state = GameState::Battle;
}

void Agent::OnReleaseHeroSkill() {
    SkillData* hero = DataSave::setupSkill.get();
    if (!hero) {
        eng::Log::Error("the hero skill has no record");
        return;
    }
    hero->att = UpgradeValue(BattleMode::HeroAtt(UpgradeType::Att), "the hero's Att");
    hero->range = UpgradeValue(BattleMode::HeroAtt(UpgradeType::Range), "the hero's Range");
    hero->maxpeople =
        Truncate(UpgradeValue(BattleMode::HeroAtt(UpgradeType::MaxPeople), "the hero's MaxPeople"));
    SkillMgr::Instance().ReleaseHeroSkill(hero->effectName);
    BattleHaptics::HeroSkillFired();
    EnemyMgr::EnemyList targets =
        EnemyMgr::Instance().GetCircleRangeForHeroSkill(hero->range, static_cast<float>(hero->maxpeople));
    for (const std::shared_ptr<BaseEnemy>& target : targets)
        target->OnHitByHeroSkill(*hero);
}

// --- leaving the battle

void Agent::OnBackToMainPanel() {
    // A daily or endless run left before its end ends there, unpaid.
    if (m_modeRunLive && !m_settled) EndModeRun(false);
    // The battle is over for good: whatever it asked for and has not had yet is dropped.
    ++m_battle;
    m_victoryPending = false;
    exp = 0;
    killCount = 0;
    ClearEnemyRoot();
    GameLogic* logic = taskHost.get();
    if (logic) {
        RemoveRootChild(logic->arrowRoot.get());
        RemoveRootChild(logic->effectRoot.get());
    }
    if (NodePool* pool = NodePool::Instance()) pool->ClearAll();
}

void Agent::OnReStartOrNext() {
    OnBackToMainPanel();
    UIManager* ui = Panels();
    if (auto* panel = ui ? ui->GetPanelComponent<BattlePanel>(Define::Panel_Battle) : nullptr)
        panel->Init(DataMgr::Instance().GetAssigWaveCount(DataSave::CurrenWave), 0, kPanelHp);
    DataSave::_state = GameState::Battle;
    OnGameStartHandler();
}

void Agent::ClearEnemyRoot() {
    GameLogic* logic = taskHost.get();
    eng::Node* root = logic ? logic->enemyRoot.get() : nullptr;
    if (!root) return;
    eng::Node* line = logic->targetLine.get();
    std::vector<eng::Node*> doomed;
    for (const auto& child : root->Children())
        if (child.get() != line) doomed.push_back(child.get());
    for (eng::Node* node : doomed)
        node->Destroy();
}

void Agent::RemoveRootChild(eng::Node* parent) {
    if (!parent) return;
    std::vector<eng::Node*> doomed;
    for (const auto& child : parent->Children())
        doomed.push_back(child.get());
    for (eng::Node* node : doomed)
        node->Destroy();
}

bool Agent::QuickStart(int level) {
    DataMgr& data = DataMgr::Instance();
    if (!data.IsCompleteLoad()) {
        // Too early for the battle events: start once the tables are in, after the controller's
        // own set-up has run.
        std::function<void()> setUp = data.OnLoadCfgComplete;
        data.AddListance([self = eng::Ref<Agent>(this), setUp, level] {
            if (setUp) setUp();
            if (Agent* alive = self.get()) alive->QuickStart(level);
        });
        return true;
    }
    if (level < 1 || level > data.GetMaxWave()) {
        eng::Log::Warning("there is no level " + std::to_string(level));
        return false;
    }
    DataSave::CurrenWave = level;
    BattleMode::Set(BattleModeKind::Campaign);
    UIManager* ui = Panels();
    if (ui) {
        ui->ShowPanel(Define::Panel_Battle);
        ui->HidePanel(Define::Panel_Main);
        if (auto* panel = ui->GetPanelComponent<BattlePanel>(Define::Panel_Battle))
            panel->Init(data.GetAssigWaveCount(level), 0, kPanelHp);
    }
    DataSave::_state = GameState::Battle;
    MsgEventSystem::Dispatch(BattleKeys::Event_GameStart);
    return true;
}

// --- the daily challenge and the endless defence

void Agent::RequestModeStart(BattleModeKind kind) {
    if (m_pendingStart) return;  // a second tap before the run starts: the first request stands
    m_pendingStart = kind;
    m_requestFrame = eng::Time::frameCount;
    if (kind == BattleModeKind::Daily) {
        // From the next frame on every frame lasts the same: the run can be replayed frame for frame.
        m_heldFixedStep = eng::Time::fixedStep;
        eng::Time::fixedStep = true;
        eng::Time::timeScale = 1;
    }
}

void Agent::RunPendingStart() {
    // Started in the update of the frame after the request, whose length is already the fixed one.
    if (!m_pendingStart || eng::Time::frameCount <= m_requestFrame) return;
    BattleModeKind kind = *m_pendingStart;
    m_pendingStart.reset();
    if (kind == BattleModeKind::Daily)
        StartDaily();
    else if (kind == BattleModeKind::Endless)
        StartEndless();
}

void Agent::OpenBattle(int count, const std::string& title) {
    UIManager* ui = Panels();
    if (ui) {
        ui->ShowPanel(Define::Panel_Battle);
        ui->HidePanel(Define::Panel_Main);
        if (auto* panel = ui->GetPanelComponent<BattlePanel>(Define::Panel_Battle)) {
            panel->Init(count, 0, kPanelHp);
            panel->ShowTitle(title);
        }
    }
}

void Agent::StartDaily() {
    DataMgr& data = DataMgr::Instance();
    if (!data.IsCompleteLoad()) return;
    DailyChallenge::Plan plan = DailyChallenge::MakePlan(data, DailyChallenge::Today());
    m_dailyScored = !DailyChallenge::IsScoredRunSpent(plan.date);
    // Spent as it starts: a run cut short is still the day's scored run.
    if (m_dailyScored) DailyChallenge::SpendScoredRun(plan.date);
    BattleMode::Set(BattleModeKind::Daily);
    BattleMode::SetLoadout(plan.base, plan.hero);
    // Every copy of the game starts the day's battle from the same state: assets load afresh, no
    // pooled node is reused, the hero's charge is empty, the random draws come from the day's seed.
    ResMgr::Instance().ForgetCached();
    if (NodePool* pool = NodePool::Instance()) pool->ClearAll();
    m_heldPower = DataSave::power;
    DataSave::power = 0;
    eng::Random::Seed(plan.seed);
    m_daily = std::move(plan);
    m_modeStartFrame = eng::Time::frameCount;
    m_digest = 1469598103934665603ull;
    m_modeRunLive = true;
    m_lastResult.reset();
    if (m_dailyScored && onScoredDailyStart) onScoredDailyStart(*m_daily);
    OpenBattle(static_cast<int>(m_daily->queue.size()), kDailyTitle);
    UIManager* ui = Panels();
    BattlePanel* panel = ui ? ui->GetPanelComponent<BattlePanel>(Define::Panel_Battle) : nullptr;
    if (panel) panel->ResetSpeed();
    WeatherMgr::Instance().ChangeWeather(m_daily->weather);
    if (panel) panel->ShowWeather();
    DataSave::_state = GameState::Battle;
    MsgEventSystem::Dispatch(BattleKeys::Event_GameStart);
}

void Agent::StartEndless() {
    DataMgr& data = DataMgr::Instance();
    if (!data.IsCompleteLoad()) return;
    BattleMode::Set(BattleModeKind::Endless);
    m_daily.reset();
    m_modeStartFrame = eng::Time::frameCount;
    m_digest = 1469598103934665603ull;
    m_modeRunLive = true;
    m_lastResult.reset();
    OpenBattle(EndlessWaves::Make(data, 1).count, eng::FormatText(kEndlessTitle, 1));
    DataSave::_state = GameState::Battle;
    MsgEventSystem::Dispatch(BattleKeys::Event_GameStart);
}

void Agent::BeginEndlessWave(int n) {
    DataMgr& data = DataMgr::Instance();
    endlessWave = n;
    waveKills = 0;
    exp = 0;  // the count towards a card starts again with the wave, as its thresholds do
    if (m_queue) m_queue->clear();
    m_queue = std::make_shared<EnemyMgr::WaveQueue>(EndlessWaves::Queue(data, n));
    m_waveTotal = static_cast<int>(m_queue->size());
    UIManager* ui = Panels();
    BattlePanel* panel = ui ? ui->GetPanelComponent<BattlePanel>(Define::Panel_Battle) : nullptr;
    if (panel) {
        panel->StartWave(m_waveTotal);
        panel->ShowTitle(eng::FormatText(kEndlessTitle, n));
    }
    if (EndlessWaves::ChangesWeather(n)) {
        eng::Ref<BattlePanel> shown(panel);
        WeatherMgr::Instance().SetRandomWeather([shown] {
            if (BattlePanel* p = shown.get()) p->ShowWeather();
        });
    }
    // Behind an open panel the spawning resumes when the panel closes.
    if (DataSave::_state == GameState::Battle) EnemyMgr::Instance().ResumeSpawn(m_queue);
}

void Agent::JumpToWave(int n) {
    if (BattleMode::Kind() != BattleModeKind::Endless || m_settled || n < 1) return;
    EnemyMgr::Instance().Reset();  // the spawning and every enemy of the wave end here
    ClearEnemyRoot();
    wavesHeld = n - 1;
    BeginEndlessWave(n);
}

void Agent::Fold(uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) {
        m_digest ^= (value >> shift) & 0xff;
        m_digest *= 1099511628211ull;
    }
}

void Agent::FoldFloat(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);  // (the page's library has no std::bit_cast)
    Fold(bits);
}

ModeRunResult Agent::EndModeRun(bool isWin) {
    for (const std::shared_ptr<BaseEnemy>& enemy : EnemyMgr::Instance().GetList()) {
        if (!enemy) continue;
        eng::Vec3 at = enemy->LocalPos();
        FoldFloat(at.x);
        FoldFloat(at.y);
        FoldFloat(enemy->CurrHp());
    }
    ModeRunResult result;
    result.kind = BattleMode::Kind();
    result.kills = killCount;
    result.won = isWin;
    if (result.kind == BattleModeKind::Daily && m_daily) {
        result.date = m_daily->date;
        result.scored = m_dailyScored;
        result.score = DailyChallenge::Score(killCount, isWin, currHp, attri ? attri->Hp() : 0);
        DailyChallenge::KeepScore(result.date, result.score, result.scored);
        result.best = DailyChallenge::BestOf(result.date);
        DataSave::power = m_heldPower;
        eng::Time::fixedStep = m_heldFixedStep;
    } else if (result.kind == BattleModeKind::Endless) {
        result.won = false;
        result.waves = wavesHeld;
        result.score = wavesHeld;
        EndlessWaves::KeepBest(wavesHeld, killCount);
        result.best = EndlessWaves::BestWaves();
        result.bestKills = EndlessWaves::BestKills();
    }
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(m_digest));
    result.digest = digest;
    m_modeRunLive = false;
    m_lastResult = result;
    if (onModeRunEnd) onModeRunEnd(result);
    return result;
}

std::string Agent::ModeLineText(const ModeRunResult& result) {
    if (result.kind == BattleModeKind::Daily)
        return eng::FormatText(kDailyLine, result.date, result.scored ? "" : kPracticeMark, result.score,
                               result.best.value_or(result.score));
    if (result.kind == BattleModeKind::Endless)
        return eng::FormatText(kEndlessLine, result.waves, result.kills, result.best.value_or(result.waves));
    return {};
}

void Agent::ShowModeLine(const std::string& text) {
    UIManager* ui = Panels();
    if (auto* panel = ui ? ui->GetPanelComponent<SettlementPanel>(Define::Panel_Settlement) : nullptr)
        panel->ShowModeLine(text);
}
