/*
 * Answers the automation's question of what the game is doing now by reading the game's managers,
 * static data and scene into JSON. Each piece has a function that fills `out`, and
 * AddGameStateProviders registers these functions under the names that callers ask for. Small
 * converters for floats, enums, skills, upgrade tables and boxes are shared, so the same kind of
 * value looks alike across the members. The functions hold no state of their own and look their
 * managers up afresh at every call, because a battle, a scene or a panel may be gone by the next
 * one. Where a piece is absent its member mostly stays null, while the list-like ones may answer
 * an empty array.
 */
#include "app/automation/AutomationStateProviders.h"

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/AutomationJson.h"
#include "app/automation/AutomationPath.h"
#include "app/automation/AutomationState.h"
#include "engine/ads/HouseAdSdk.h"
#include "engine/anim/Skeleton.h"
#include "engine/input/Camera.h"
#include "engine/input/Clipboard.h"
#include "engine/input/Haptics.h"
#include "engine/input/RecordingHaptics.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/TapArea.h"
#include "game/battle/Agent.h"
#include "game/battle/BattleMode.h"
#include "game/battle/DailyChallenge.h"
#include "game/battle/EndlessWaves.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/LevelStars.h"
#include "game/data/PlayerSettings.h"
#include "game/data/SaveCode.h"
#include "game/data/SkillUIData.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/EnemyAttribute.h"
#include "game/enemies/HealthBar.h"
#include "game/enemies/Hypaspist.h"
#include "game/enemies/PlayerAttri.h"
#include "game/enemies/TroopCatalogue.h"
#include "game/enemies/TroopPool.h"
#include "game/framework/ADMgr.h"
#include "game/framework/NodePool.h"
#include "game/framework/TypeName.h"
#include "game/framework/UIManager.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/BattleScreenKeys.h"
#include "game/ui/HintPanel.h"
#include "game/ui/LevelMapPanel.h"
#include "game/ui/MenuKeys.h"
#include "game/ui/ModeButtons.h"
#include "game/ui/SettlementPanel.h"

using nlohmann::json;

namespace {

// Routes the floats of the providers through the shared AutomationJson conversion, so their form
// in the answer is decided in one place and not at each member.
json Num(float v) {
    return AutomationJson::Number(v);
}

// Gives the enum's name as text, or its number when NameOf knows no name for it. A reader of the
// answer must therefore accept either a string or a number, and an unexpected value still shows up
// instead of becoming an empty string.
template <class E>
json Name(E v) {
    std::string_view name = NameOf(v);
    return name.empty() ? json(ToInt(v)) : json(std::string(name));
}

// The raw "type" is written next to the "skill" name worked out from it. When the number matches
// no SkillType the name is null, and the number is still there to show what the data holds.
json Skill(const SkillData& d) {
    std::optional<SkillType> type = SkillTypeFromInt(d.type);
    return json{{"id", d.id},
                {"type", d.type},
                {"skill", type ? Name(*type) : json()},
                {"att", Num(d.att)},
                {"attLevel", d.attLevel},
                {"range", Num(d.range)},
                {"rangeLevel", d.rangeLevel},
                {"cooldown", Num(d.cooldown)},
                {"coolLevel", d.coolLevel},
                {"maxpeople", d.maxpeople},
                {"peopleLevel", d.peopleLevel},
                {"effectName", d.effectName},
                {"iconName", d.iconName}};
}

// Keys the upgrades by their table key. Starting from an explicit object makes an empty table
// answer {} and not null. The JSON object sorts its keys, so the order of the table itself is not
// kept.
json Upgrades(const UpgradeTable& table) {
    json out = json::object();
    for (const auto& entry : table) {
        const BaseAttData& d = entry.value;
        out[entry.key] = {{"id", d.id},
                          {"skillType", d.skillType},
                          {"type", Name(d.type)},
                          {"_value", Num(d._value)},
                          {"cost", Num(d.cost())},
                          {"isMaxLevel", d.isMaxLevel()}};
    }
    return out;
}

// Reads the static save data, so it needs no scene and no battle. `setupSkill` is the one part
// that may be missing, and it is tested before it is dereferenced.
void SaveState(json& out) {
    out = {{"_state", Name(DataSave::_state)},
           {"Coin", Num(DataSave::Coin())},
           {"Gemstone", Num(DataSave::Gemstone())},
           {"wave", DataSave::wave},
           {"CurrenWave", DataSave::CurrenWave},
           {"RewardAdvCount", DataSave::RewardAdvCount},
           {"lastTimer", DataSave::lastTimer},
           {"power", Num(DataSave::power)},
           {"bulletCount", DataSave::bulletCount},
           {"BaseAttDatas", Upgrades(DataSave::BaseAttDatas)},
           {"HeroSkillDatas", Upgrades(DataSave::HeroSkillDatas)},
           {"setupSkill", DataSave::setupSkill ? Skill(*DataSave::setupSkill) : json()},
           {"damageNotice", DataSave::HasDamageNotice()}};
}

json WallDamage(const std::map<std::string, float>& byTroop) {
    json out = json::object();
    for (const auto& [troop, damage] : byTroop)
        out[troop] = Num(damage);
    return out;
}

// There are two ways to have no battle: no GameLogic at all, or a GameLogic whose agent is empty.
// Both leave the member null. Inside a battle "hp" can still be null while the attributes are not
// there, whereas "currHp" is written regardless, and a missing queue counts as 0.
void AgentState(json& out) {
    GameLogic* logic = GameLogic::Instance();
    Agent* agent = logic ? logic->agent.get() : nullptr;
    if (!agent) return;
    out = {{"killCount", agent->killCount},
           {"currHp", Num(agent->currHp)},
           {"hp", agent->attri ? Num(agent->attri->Hp()) : json()},
           {"exp", agent->exp},
           {"isShowFire", agent->isShowFire},
           {"battleOver", agent->IsBattleOver()},
           {"settled", agent->IsSettled()},
           {"m_queue", agent->m_queue ? agent->m_queue->size() : 0},
           {"stars", agent->stars},
           {"wallDamage", WallDamage(agent->wallDamage)}};
}

void Stars(json& out) {
    int levels = DataMgr::Instance().GetMaxWave();
    json best = json::array();
    // Levels count from 1 and the array from 0, so best[0] is level 1 and best[4] is level 5.
    for (int level = 1; level <= levels; ++level)
        best.push_back(LevelStars::Best(level));
    UIManager* ui = UIManager::Instance();
    // Null when there is no UIManager or it finds no such component; otherwise the earned count
    // stands beside the shown one, so a caller can wait until the two agree.
    auto* settlement = ui ? ui->GetPanelComponent<SettlementPanel>(Define::Panel_Settlement) : nullptr;
    out = {
        {"best", best},
        {"total", LevelStars::Total()},
        {"maxTotal", LevelStars::kMaxStars * levels},
        {"settlement",
         settlement ? json{{"earned", settlement->m_stars}, {"shown", settlement->m_starsShown}} : json()}};
}

// The level map: the level selected now, the newest unlocked one (null once every level is won),
// whether the map is shown and how many cells it has made, and each level as the map shows it.
void LevelMap(json& out) {
    // The level count comes from the tables, so without a DataMgr there is nothing to list and the
    // member stays null.
    if (!DataMgr::HasInstance()) return;
    int levels = DataMgr::Instance().GetMaxWave();
    UIManager* ui = UIManager::Instance();
    const auto* map = ui ? ui->GetPanelComponent<LevelMapPanel>(MenuKeys::Panel_LevelMap) : nullptr;
    json cells = json::array();
    for (int level = 1; level <= levels; ++level) {
        // The kind is asked of a static function, so the cells are described even when the map
        // component was not found. Stars are looked up for cleared levels alone; the other kinds
        // answer 0.
        LevelCell::Kind kind = LevelMapPanel::KindOf(level);
        cells.push_back({{"level", level},
                         {"kind", LevelCell::NameOf(kind)},
                         {"stars", kind == LevelCell::Kind::Cleared ? LevelStars::Best(level) : 0}});
    }
    // `wave` passes the last level once that one is won: with 30 levels, a wave of 30 answers 30
    // and a wave of 31 answers null. "shown" and "cellsMade" fall back to false and 0 without a
    // UI.
    out = {{"selected", DataSave::CurrenWave},
           {"newest", DataSave::wave <= levels ? json(DataSave::wave) : json()},
           {"shown", ui && ui->GetPanelActive(MenuKeys::Panel_LevelMap)},
           {"cellsMade", map ? map->CellCount() : 0},
           {"levels", std::move(cells)}};
}

// The effect's node may be gone while the reference to it is still held, so alive() is asked
// before get(), and a dead reference answers null.
void WeatherNow(json& out) {
    if (!WeatherMgr::HasInstance()) return;
    WeatherMgr& w = WeatherMgr::Instance();
    out = {{"weatherState", Name(w.GetCurrentWeather())},
           {"effect", w.effectGo.alive() ? json(AutomationPath::Of(w.effectGo.get())) : json()}};
}

// These are static values of the clock, so this member is filled even when no scene is loaded.
void TimeState(json& out) {
    out = {{"frame", eng::Time::frameCount},
           {"time", eng::Time::time},
           {"unscaledTime", eng::Time::unscaledTime},
           {"timeScale", Num(eng::Time::timeScale)},
           {"dt", Num(eng::Time::dt)},
           {"fixedStep", eng::Time::fixedStep}};
}

// `index` is the enemy's position in the live list, the same number the debug command `hit` takes.
// The class comes from typeid on a reference to a polymorphic type, so it names the actual troop
// class and not BaseEnemy. An enemy without a node gets null for "node", "animation", "tint" and
// "healthBar".
json Enemy(size_t index, const BaseEnemy& e) {
    json out = {{"index", index},
                {"class", DemangledTypeName(typeid(e))},
                {"node", e.Self() ? json(AutomationPath::Of(e.Self())) : json()},
                {"currHp", Num(e.CurrHp())},
                {"runSpeed", Num(e.RunSpeed())},
                {"origRunSpeed", Num(e.OrigRunSpeed())},
                {"animationType", Name(e.GetAnimationType())},
                {"healLocked", e.IsHealLocked()},
                {"position", AutomationJson::Of(e.Pos())},
                {"localPosition", AutomationJson::Of(e.LocalPos())},
                {"shield", nullptr}};
    // Only the shield bearer carries a shield.
    if (const auto* bearer = dynamic_cast<const Hypaspist*>(&e))
        out["shield"] = {{"shieldHp", Num(bearer->shieldHp)}, {"hasShield", bearer->hasShield()}};
    // Without attributes the "attri" key is left out altogether, unlike "shield", which is present
    // and null. Readers have to test for the key first.
    if (const EnemyAttribute* a = e.Attri())
        out["attri"] = {{"Hp", Num(a->Hp())},
                        {"currHp", Num(a->currHp)},
                        {"Att", Num(a->Att)},
                        {"Att_Range", Num(a->Att_Range)},
                        {"Att_Interval", Num(a->Att_Interval)},
                        {"RunSpeed", Num(a->RunSpeed())}};
    // The skeleton is searched for below the enemy's node, while the health bar further down is
    // looked for on the node itself. A troop whose skeleton sits elsewhere would answer null for
    // both animation and tint.
    eng::Skeleton* skeleton = e.Self() ? e.Self()->GetComponentInChildren<eng::Skeleton>(true) : nullptr;
    out["animation"] = skeleton ? json(skeleton->CurrentAnimation(0)) : json();
    out["tint"] = skeleton ? AutomationJson::Of(skeleton->color) : json();
    // The bar over the head (the leader has its own and none of these).
    const HealthBar* bar = e.Self() ? e.Self()->GetComponent<HealthBar>() : nullptr;
    out["healthBar"] = bar ? json{{"shown", bar->Shown()}, {"fill", Num(bar->Fill())}} : json();
    return out;
}

void Enemies(json& out) {
    // The array is set before the manager is asked for, so a caller gets an empty list and not
    // null when there is no EnemyMgr.
    out = json::array();
    if (!EnemyMgr::HasInstance()) return;
    const EnemyMgr::EnemyList& list = EnemyMgr::Instance().GetList();
    // Empty slots are skipped but not closed up: a list of enemy, empty, enemy answers the indexes
    // 0 and 2. Renumbering them would make the indexes useless for `hit`.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) out.push_back(Enemy(i, *list[i]));
}

// The troop catalogue: every troop type with its texts, and for those that march whether the basic
// attack hurts them (asked of a behaviour object of the troop's own class).
void Troops(json& out) {
    // Types without classes cannot be sampled, so their "basicAttackHurts" stays null, which is
    // not the same as false.
    out = json::array();
    for (const TroopDescription* troop : TroopCatalogue::All()) {
        json basicAttackHurts;
        if (troop->classes) {
            // A pool of one is made just for this question. `sample` is declared after `pool`, so
            // it is released first, before the pool it came from.
            std::unique_ptr<TroopPool> pool = troop->classes->makePool(1);
            std::shared_ptr<BaseEnemy> sample = pool ? pool->Spawn() : nullptr;
            if (sample) basicAttackHurts = sample->IsHurtBy(SkillType::PuGong);
        }
        out.push_back({{"type", std::string(NameOf(troop->type))},
                       {"value", ToInt(troop->type)},
                       {"name", std::string(troop->name)},
                       {"suggestedSkill", std::string(troop->suggestedSkill)},
                       {"marches", troop->classes.has_value()},
                       {"basicAttackHurts", basicAttackHurts}});
    }
}

// Answers an empty array without a SkillMgr. An entry whose skill pointer is empty is passed over,
// while a skill without data is still listed, with a null "_data".
void Skills(json& out) {
    out = json::array();
    if (!SkillMgr::HasInstance()) return;
    for (const auto& entry : SkillMgr::Instance().SkillDic) {
        const std::shared_ptr<ISkill>& skill = entry.value;
        if (!skill) continue;
        std::shared_ptr<SkillData> data = skill->_data();
        out.push_back({{"type", Name(entry.key)},
                       {"timer", Num(skill->timer())},
                       {"_data", data ? Skill(*data) : json()}});
    }
}

// The guard stands before the object is made, so null means there is no SkillMgr and {} means the
// random pool is empty.
void CardPool(json& out) {
    if (!SkillMgr::HasInstance()) return;
    out = json::object();
    for (const auto& entry : SkillMgr::Instance().randomPool) {
        json kinds = json::array();
        for (UpgradeType u : entry.value)
            kinds.push_back(Name(u));
        // An object key has to be text, so NameOf is used directly here; Name could answer a
        // number.
        out[std::string(NameOf(entry.key))] = std::move(kinds);
    }
}

// The three slots of the upgrade-card offer as last drawn; an empty slot is null.
void CardOffer(json& out) {
    if (!SkillMgr::HasInstance()) return;
    out = json::array();
    for (const std::shared_ptr<SkillUIData>& card : SkillMgr::Instance().GetSkillDatas()) {
        if (!card) {
            // An empty slot is pushed as null and not dropped, so the position in the array
            // remains the slot's number: a missing middle card answers card, null, card.
            out.push_back(nullptr);
            continue;
        }
        out.push_back({{"erro", card->erro},
                       {"key", Name(card->key)},
                       {"upgradeType", Name(card->upgradeType)},
                       {"des", card->des},
                       {"iconName", card->iconName}});
    }
}

// The pool is found through the current scene, so the member is null between scenes. For each key
// it gives the number of queued nodes, not the nodes themselves.
void Pool(json& out) {
    eng::Scene* scene = eng::Scene::Current();
    NodePool* pool = scene ? scene->FindComponent<NodePool>(true) : nullptr;
    if (!pool) return;
    json queues = json::object();
    for (const auto& [key, queue] : pool->UnUsePool)
        queues[key] = queue.size();
    out = {{"UnUsePool", std::move(queues)}, {"collecting", pool->DoingTaskDic.size()}};
}

// A panel that GetPanel does not find is left out, so a missing name means it is not there, and
// false means it is there but not active.
void Panels(json& out) {
    eng::Scene* scene = eng::Scene::Current();
    UIManager* ui = scene ? scene->FindComponent<UIManager>(true) : nullptr;
    if (!ui) return;
    out = json::object();
    for (const std::string& name : UIManager::PanelNames())
        if (ui->GetPanel(name)) out[name] = ui->GetPanelActive(name);
}

// The first-battle hint shown now, by id; null when none is.
void ShownHint(json& out) {
    eng::Scene* scene = eng::Scene::Current();
    UIManager* ui = scene ? scene->FindComponent<UIManager>(true) : nullptr;
    // With no UI, no hint panel or an empty current id, `out` is not touched and stays null, so
    // callers need not tell these cases apart.
    const HintPanel* panel = ui ? ui->GetPanelComponent<HintPanel>(BattleScreenKeys::Panel_Hint) : nullptr;
    if (panel && !panel->Current().empty()) out = panel->Current();
}

// GetMaxWave is asked only when there are wave rows; before that "maxWave" is 0.
void Tables(json& out) {
    if (!DataMgr::HasInstance()) return;
    DataMgr& data = DataMgr::Instance();
    out = {
        {"complete", data.IsCompleteLoad()},    {"damaged", data.IsDataDamaged()},
        {"skillDatas", data.skillDatas.size()}, {"enemyDatas", data.enemyDatas.size()},
        {"waveDatas", data.waveDatas.size()},   {"maxWave", data.waveDatas.empty() ? 0 : data.GetMaxWave()}};
}

// "houseAd" is added only when HouseAd() returns an object, so its absence tells that the house ad
// is not what is in use.
void Ads(json& out) {
    if (!ADMgr::HasInstance()) return;
    ADMgr& ads = ADMgr::Instance();
    out = {{"available", ads.Available()}};
    if (eng::HouseAdSdk* house = ads.HouseAd())
        out["houseAd"] = {{"started", house->Started()},
                          {"showing", house->Showing()},
                          {"secondsLeft", house->SecondsLeft()},
                          {"pendingEvents", house->PendingEvents()}};
}

}  // namespace

// One finished run as JSON; "best" is null when the run carries no best value.
json ResultJson(const ModeRunResult& r) {
    return {{"mode", BattleMode::Name(r.kind)},
            {"date", r.date},
            {"scored", r.scored},
            {"won", r.won},
            {"kills", r.kills},
            {"waves", r.waves},
            {"score", r.score},
            {"digest", r.digest},
            {"best", r.best ? json(*r.best) : json()}};
}

// The battle's mode, the daily challenge of the day and the endless defence's records.
void Modes(json& out) {
    // The agent may be null here without ending the answer: the daily and endless records are
    // shown outside a battle too, and the parts that need the agent test for it.
    GameLogic* logic = GameLogic::Instance();
    Agent* agent = logic ? logic->agent.get() : nullptr;
    // The date is taken once and handed to each question below, so the daily figures belong to one
    // day even if midnight passes while the answer is being built.
    std::string today = DailyChallenge::Today();
    std::optional<int> score = DailyChallenge::ScoreOf(today), best = DailyChallenge::BestOf(today);
    json daily = {{"date", today},
                  {"scoredRunSpent", DailyChallenge::IsScoredRunSpent(today)},
                  {"score", score ? json(*score) : json()},
                  {"best", best ? json(*best) : json()}};
    // The plan is worked out from the tables, so "seed", "level", "weather", "rowShift" and
    // "enemies" are missing until loading is complete. It is the plan for today's date, whether or
    // not a daily run is being played.
    if (DataMgr::Instance().IsCompleteLoad()) {
        DailyChallenge::Plan plan = DailyChallenge::MakePlan(DataMgr::Instance(), today);
        daily["seed"] = std::to_string(plan.seed);  // as text: a JSON number loses 64-bit integers
        daily["level"] = plan.level;
        daily["weather"] = std::string(NameOf(plan.weather));
        daily["rowShift"] = plan.rowShift;
        daily["enemies"] = plan.queue.size();
    }
    json endless = {{"open", ModeButtons::EndlessOpen()},
                    {"bestWaves", EndlessWaves::BestWaves()},
                    {"bestKills", EndlessWaves::BestKills()}};
    // Both conditions are needed: the mode is kept apart from the battle and can be Endless while
    // no agent exists. Outside such a run the four live keys are absent, not zero.
    if (agent && BattleMode::Kind() == BattleModeKind::Endless) {
        endless["wave"] = agent->endlessWave;
        endless["wavesHeld"] = agent->wavesHeld;
        endless["waveKills"] = agent->waveKills;
        endless["waveTotal"] = agent->WaveTotal();
    }
    // `daily` and `endless` are moved from here, so whatever is added later has to go into `out`.
    out = {{"mode", BattleMode::Name(BattleMode::Kind())},
           {"loadout", BattleMode::HasLoadout()},
           {"pendingStart", agent && agent->HasPendingStart()},
           {"daily", std::move(daily)},
           {"endless", std::move(endless)}};
    // "scoredRun" is written only when it is true; a missing key means the run does not count as
    // the scored one.
    if (agent && BattleMode::Kind() == BattleModeKind::Daily) {
        out["startFrame"] = agent->ModeStartFrame();
        if (agent->IsDailyScored()) out["scoredRun"] = true;
    }
    // Comes after `out` has been filled, so having no battle costs the answer its "lastResult" and
    // nothing else.
    if (!agent) return;
    const std::optional<ModeRunResult>& last = agent->LastModeResult();
    if (last) out["lastResult"] = ResultJson(*last);
}

// The four numbers become an array in the order minX, minY, maxX, maxY: a box from (0, 0) to (750,
// 1400) answers [0, 0, 750, 1400].
json Box(const eng::CanvasBox& b) {
    return {Num(b.minX), Num(b.minY), Num(b.maxX), Num(b.maxY)};
}

// The screen as the scene's camera was last given it: its size, its safe area, where the reference
// canvas lies on it, and the canvas areas it shows.
void Screen(json& out) {
    // The camera is asked of a scene, so the scene is tested first; without either one the member
    // stays null.
    const eng::Scene* scene = eng::Scene::Current();
    const eng::Camera* camera = scene ? eng::Camera::Main(*scene) : nullptr;
    if (!camera) return;
    eng::Vec2 size = camera->ScreenSize();
    eng::ScreenInsets in = camera->Insets();
    eng::Camera::Viewport v = camera->GetViewport();
    const eng::ScreenLayout& l = camera->Screen();
    // "size" is a plain array of width and height, because its two elements are numbers, while
    // "canvas" is an object with named parts. "safeArea" holds one inset per side, whereas "safe"
    // is a box.
    out = {{"size", {Num(size.x), Num(size.y)}},
           {"safeArea",
            {{"top", Num(in.top)},
             {"right", Num(in.right)},
             {"bottom", Num(in.bottom)},
             {"left", Num(in.left)}}},
           {"scale", Num(l.scale)},
           {"canvas", {{"x", Num(v.x)}, {"y", Num(v.y)}, {"width", Num(v.width)}, {"height", Num(v.height)}}},
           {"visible", Box(l.visible)},
           {"safe", Box(l.safe)},
           {"column", Box(l.column)}};
}

// The player's settings, the device's motor (with the pulses asked of it where it only records
// them), the clipboard with the copy offered to a tap (and where a tap reaches it, in canvas
// units), and the save code as the settings panel would show it now.
void Settings(json& out) {
    const eng::Haptics& motor = eng::Haptics::Current();
    // Null means that the motor in use is not a recording one, so no pulses can be read back from
    // it.
    json pulses = nullptr;
    if (const auto* recording = dynamic_cast<const eng::RecordingHaptics*>(&motor))
        pulses = recording->Pulses();
    json offer = nullptr;
    eng::Scene* scene = eng::Scene::Current();
    // The offer is answered only when its tap area is found in the current scene, so its text and
    // its box appear together or not at all.
    if (std::optional<eng::CanvasBox> box =
            scene ? eng::TapArea::Of(*scene, eng::Clipboard::OfferedArea()) : std::nullopt)
        offer = {{"text", eng::Clipboard::OfferedText()}, {"box", Box(*box)}};
    // The save code is made from the save at the moment of asking, and only once the save is
    // loaded; until then it is null.
    out = {{"textSize", PlayerSettings::TextSize()},
           {"textScale", Num(eng::Label::TextScale())},
           {"leftHand", PlayerSettings::LeftHand()},
           {"vibration", PlayerSettings::Vibration()},
           {"softFlashes", PlayerSettings::SoftFlashes()},
           {"haptics", {{"available", motor.Available()}, {"pulses", pulses}}},
           {"clipboard", eng::Clipboard::LastText()},
           {"copyOffer", offer},
           {"saveCode", DataSave::IsLoaded() ? json(SaveCode::Make()) : json(nullptr)}};
}

// The names are what a caller passes to ask for single members, so renaming one changes the
// protocol. They must differ from each other, since Add replaces the provider already held under a
// name. A new piece needs its function above and a line here.
void AddGameStateProviders(AutomationState& state) {
    state.Add("modes", Modes);
    state.Add("DataSave", SaveState);
    state.Add("agent", AgentState);
    state.Add("stars", Stars);
    state.Add("levelMap", LevelMap);
    state.Add("weather", WeatherNow);
    state.Add("time", TimeState);
    state.Add("enemies", Enemies);
    state.Add("troops", Troops);
    state.Add("skills", Skills);
    state.Add("cardOffer", CardOffer);
    state.Add("cardPool", CardPool);
    state.Add("nodePool", Pool);
    state.Add("panels", Panels);
    state.Add("hint", ShownHint);
    state.Add("tables", Tables);
    state.Add("ads", Ads);
    state.Add("screen", Screen);
    state.Add("settings", Settings);
}
