/*
 * Runs the battle screen: it turns battle events into bars, texts, icons and hero animations, and
 * button presses into events, panels and changes of speed. Rigister binds the buttons and
 * subscribes the handlers, and UnRigister ends the subscriptions and removes the skill icons. Init
 * and StartWave set the counts that the event handlers then work against. The rage lives in
 * DataSave::power and the battle speed in eng::Time::timeScale, both outside the panel, so they
 * outlast it unless they are reset. Callbacks that may come late reach the panel through a ref
 * that they test first.
 */
#include "game/ui/BattlePanel.h"

#include <algorithm>
#include <utility>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/input/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Agent.h"
#include "game/battle/BattleMode.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/BaseAttData.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/PlayerSettings.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/MsgMgr.h"
#include "game/framework/Rebind.h"
#include "game/framework/ResMgr.h"
#include "game/framework/UIManager.h"
#include "game/skills/SkillKeys.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/BattlePause.h"
#include "game/ui/BattleScreenKeys.h"
#include "game/ui/ConfirmPanel.h"
#include "game/ui/LeftHandLayout.h"
#include "game/ui/SkillItem.h"

namespace {

const std::string kLevelText = "第{0}关";
const std::string kHpText = "{0}/{1}";
const std::string kRangeText = "--当前自动攻击射程({0}米)";
const std::string kIconRoot = "iconRoot";
const std::string kBuff = "buff";
const std::string kButtonText = "Text";
const std::string kSpeedOn = "X2";
const std::string kSpeedOff = "X1";
const std::string kAutoLabel = "自动";
const std::string kManualLabel = "手动";

// Scales the battle clock: at 1.5, ten seconds of battle pass in about 6.7 real seconds.
constexpr float kSpeedUp = 1.5f;
constexpr float kFlashSeconds = 0.1f;
constexpr float kNoRageToastLife = 1;
constexpr float kIconSpacing = 70;
constexpr eng::Color kRed{1, 0, 0, 1};
constexpr eng::Color kSoftRed{1, 0.7f, 0.7f, 1};

// The wall's full hit points as the shop has raised them, whole.
int WallHp() {
    // The cast drops the fraction, so 120.9 becomes 120; without a row the wall has 0, which
    // UpdateBloodUI guards against when it divides.
    const BaseAttData* hp = BattleMode::BaseAtt(UpgradeType::PlusHp);
    return hp ? static_cast<int>(hp->_value) : 0;
}

// Like the helpers below, does nothing when the ref leads nowhere, so callers need no test of
// their own.
void SetFill(const eng::Ref<eng::Image>& image, float amount) {
    if (eng::Image* i = image.get()) i->SetFillAmount(amount);
}

void SetText(const eng::Ref<eng::Label>& label, std::string text) {
    if (eng::Label* l = label.get()) l->SetText(std::move(text));
}

void SetActive(const eng::NodeRef& node, bool on) {
    if (eng::Node* n = node.get()) n->SetActive(on);
}

void SetActive(const eng::Ref<eng::Image>& image, bool on) {
    if (eng::Image* i = image.get()) i->GetNode()->SetActive(on);
}

// The label is looked up by child name on each call; a button without such a child keeps its look.
void SetButtonText(const eng::Ref<eng::Button>& button, const std::string& text) {
    eng::Button* b = button.get();
    eng::Node* child = b ? b->GetNode()->FindChild(kButtonText) : nullptr;
    eng::Label* label = child ? child->GetComponent<eng::Label>() : nullptr;
    if (label) label->SetText(text);
}

}  // namespace

// Puts the screen into its starting state. The weather is asked for last, after weatherTip has
// been hidden; otherwise an answer that came at once would be hidden again.
void BattlePanel::Rigister() {
    SetFill(LevelProcess, 0);
    SetFill(process, DataSave::power / BattleScreenKeys::kMaxPower);
    SetActive(redImage, false);
    // A flash cut short could leave this true, and UpdateBloodUI would then never start another.
    isChanging = false;
    LeftHandLayout::Apply(GetNode(), PlayerSettings::LeftHand());

    Rebind(exit, [this] { AskExitLevel(); });
    Rebind(pauseBtn, [this] { OnClickPauseBtn(); });
    Rebind(skillBtn, [this] { OnClickSkillBtn(); });
    Rebind(jiasuBtn, [this] { OnJiaSuBtnClick(); });
    Rebind(autoBtn, [this] { OnAutoBtnBtnClick(); });
    Rebind(guBtn, [this] { OnClickGuWuBtn(); });
    Rebind(weatherBtn, [this] { ShowWeatherText(); });

    Subscribe(false);  // shown twice without a hide: still one subscription each
    Subscribe(true);

    SetPlayerBuff(false);
    // This also shows the automatic-mode message each time the panel registers.
    SetAutoBtnText(true);  // a new basic attack starts in automatic mode
    // The rage carries over from the last battle: a full bar shows its reach from the start.
    ShowRageFull(DataSave::power >= BattleScreenKeys::kMaxPower);
    SetActive(weatherTip, false);  // until this battle's weather is drawn

    eng::Ref<BattlePanel> self(this);
    WeatherMgr::Instance().SetRandomWeather([self] {
        if (BattlePanel* panel = self.get()) panel->ShowWeather();
    });
}

void BattlePanel::UnRigister() {
    Subscribe(false);
    RemoveAllChildItem(IconRoot());  // each icon stops listening as it goes
    isGuwu = false;
}

// Both branches must list the same pairs of event and handler: one added above but not removed
// below would stay registered after UnRigister.
void BattlePanel::Subscribe(bool on) {
    if (on) {
        MsgEventSystem::AddListener(SkillKeys::Event_AddNewSkill, this,
                                    MSG_HANDLER(BattlePanel::OnAddNewSkill));
        MsgEventSystem::AddListener(SkillKeys::Event_AddSkill, this, MSG_HANDLER(BattlePanel::OnAddSkill));
        MsgEventSystem::AddListener(BattleKeys::Event_OnEnemyDoAttack, this,
                                    MSG_HANDLER(BattlePanel::UpdateBloodUI));
        MsgEventSystem::AddListener(BattleKeys::Event_EnemyDeath, this,
                                    MSG_HANDLER(BattlePanel::OnUpdateKillText));
        MsgEventSystem::AddListener(SkillKeys::Event_PlayAttackAnimation, this,
                                    MSG_HANDLER(BattlePanel::OnPlayAttackAnimation));
        MsgEventSystem::AddListener(SkillKeys::Event_AutoAttackUI, this,
                                    MSG_HANDLER(BattlePanel::SetAutoBtnText));
    } else {
        MsgEventSystem::RemoveListener(SkillKeys::Event_AddNewSkill, this,
                                       MSG_HANDLER(BattlePanel::OnAddNewSkill));
        MsgEventSystem::RemoveListener(SkillKeys::Event_AddSkill, this, MSG_HANDLER(BattlePanel::OnAddSkill));
        MsgEventSystem::RemoveListener(BattleKeys::Event_OnEnemyDoAttack, this,
                                       MSG_HANDLER(BattlePanel::UpdateBloodUI));
        MsgEventSystem::RemoveListener(BattleKeys::Event_EnemyDeath, this,
                                       MSG_HANDLER(BattlePanel::OnUpdateKillText));
        MsgEventSystem::RemoveListener(SkillKeys::Event_PlayAttackAnimation, this,
                                       MSG_HANDLER(BattlePanel::OnPlayAttackAnimation));
        MsgEventSystem::RemoveListener(SkillKeys::Event_AutoAttackUI, this,
                                       MSG_HANDLER(BattlePanel::SetAutoBtnText));
    }
}

void BattlePanel::ShowWeather() {
    // A weather without an entry in the map leaves the text, the icon and the hidden tip as they
    // are.
    const WeatherInfo* info = Define::WeatherInfoMap.Find(WeatherMgr::Instance().GetCurrentWeather());
    if (!info) return;
    SetText(weatherText, info->des);
    ShowWeatherText();
    // The sprite may arrive later, so the callback holds a ref to the image and tests it, along
    // with the sprite, before use.
    eng::Ref<eng::Image> target = weatherIcon;
    ResMgr::Instance().GetSpriteAsyc(
        info->iconName,
        [target](const ResMgr::SpritePtr& sprite) {
            if (eng::Image* image = target.get(); image && sprite) image->SetSprite(sprite.get());
        },
        BattleScreenKeys::Atlas_Ui);
}

void BattlePanel::ShowWeatherText() {
    eng::Node* tip = weatherTip.get();
    if (!tip) return;
    tip->SetActive(true);
    // Each show gets its own number, so only the latest one may hide the tip. If the button is
    // pressed while show 1 is still waiting, the counter becomes 2; the first task then finds 1
    // against 2 and leaves the tip up for the second to hide.
    StartTask(HideWeatherText(++m_weatherShows));
}

eng::Task BattlePanel::HideWeatherText(int shownAs) {
    co_await eng::WaitUnscaled(kWeatherTextSeconds);  // read in the player's time, not the battle's
    if (shownAs == m_weatherShows) SetActive(weatherTip, false);
}

// Turns the full-rage effect and the reach circle on or off together. Size and place are worked
// out only when turning on, so they follow the hero's range at that moment.
void BattlePanel::ShowRageFull(bool full) {
    SetActive(sweepEffect, full);
    eng::Node* circle = reachCircle.get();
    if (!circle) return;
    circle->SetActive(full);
    if (!full) return;
    // The hero skill strikes within its range (world units) of the firing point on the wall.
    const BaseAttData* range = BattleMode::HeroAtt(UpgradeType::Range);
    // The range is a radius while the rect wants a full width, hence the 2: a range of 3 gives 6
    // times kCanvasPerWorld. Without a range row the circle has size 0.
    float diameter = 2 * (range ? range->_value : 0) * eng::Camera::kCanvasPerWorld;
    if (auto* rect = circle->GetComponent<eng::RectTransform>()) rect->SetSize({diameter, diameter});
    GameLogic* logic = GameLogic::Instance();
    if (eng::Node* arrowRoot = logic ? logic->arrowRoot.get() : nullptr)
        circle->SetLocalPosition(arrowRoot->LocalPosition());
}

// Starts the wall at full strength. Hp keeps the full value as the divisor for the bar, while
// currHp is what damage lowers.
void BattlePanel::Init(int count, int, float) {
    waveNum = static_cast<float>(count);
    totleNum = 0;
    SetText(levelText, eng::FormatText(kLevelText, DataSave::CurrenWave));
    SetFill(blood, 1);
    currHp = Hp = static_cast<float>(WallHp());
    ShowHpText();
    if (def) def->SetColor(eng::Color::White());
}

void BattlePanel::ShowTitle(const std::string& text) {
    SetText(levelText, text);
}

// Restarts the progress bar for a wave of `count` enemies; the wall's hit points carry over.
void BattlePanel::StartWave(int count) {
    waveNum = static_cast<float>(count);
    totleNum = 0;
    SetFill(LevelProcess, 0);
}

void BattlePanel::ResetSpeed() {
    isJiasu = false;
    // The scale is shared by the whole engine, so a speed-up left on would go on outside the
    // battle too.
    eng::Time::timeScale = 1;
    SetButtonText(jiasuBtn, kSpeedOff);
}

void BattlePanel::ShowHpText() {
    // The current value is cut to a whole number, so a wall with 0.4 left already reads 0.
    SetText(hpText, eng::FormatText(kHpText, static_cast<int>(currHp), WallHp()));
}

void BattlePanel::UpdateBloodUI(float damage) {
    // Damage beyond what is left stops at zero: 30 left and a hit of 50 give 0, not -20.
    currHp = std::max(0.0f, currHp - damage);
    SetFill(blood, Hp > 0 ? currHp / Hp : 0);
    ShowHpText();
    // Hits during a flash do not start a second one, whose end would overlap the first.
    if (!isChanging) StartTask(ChangeColor());
}

// Tints the wall for a moment after a hit. isChanging stays true until the colour is back, which
// is what keeps flashes from overlapping.
eng::Task BattlePanel::ChangeColor() {
    // Softer flashes (a setting): a paler tint of the wall alone, for as long.
    bool soft = PlayerSettings::SoftFlashes();
    SetActive(redImage, !soft);
    if (def) def->SetColor(soft ? kSoftRed : kRed);
    isChanging = true;
    co_await eng::WaitUnscaled(kFlashSeconds);  // a paused battle does not hold the flash
    // Tested again because the wall image may have gone during the wait.
    if (def) def->SetColor(eng::Color::White());
    isChanging = false;
    SetActive(redImage, false);
}

void BattlePanel::OnUpdateKillText(int num) {
    totleNum += num;
    // A count of zero shows a full bar instead of dividing by zero; 5 deaths out of 20 show a
    // quarter.
    SetFill(LevelProcess, waveNum > 0 ? static_cast<float>(totleNum) / waveNum : 1);
    DataSave::power += 1;  // one point per death, whatever the count
    SetFill(process, DataSave::power / BattleScreenKeys::kMaxPower);
    if (DataSave::power >= BattleScreenKeys::kMaxPower) {
        // Holds the rage at its maximum, so deaths after that add nothing and only refresh the
        // effect and the circle.
        DataSave::power = BattleScreenKeys::kMaxPower;
        ShowRageFull(true);
    }
}

void BattlePanel::OnClickSkillBtn() {
    if (BattleDecided()) return;  // the rage is kept for the next battle
    if (DataSave::power >= BattleScreenKeys::kMaxPower) {
        SetFill(process, 0);
        // Emptied before the event goes out, so rage from enemies that die during the dispatch
        // counts towards the next bar instead of being wiped.
        DataSave::power = 0;
        MsgEventSystem::Dispatch(BattleKeys::Event_ReleaseHeroSkill);
        OnPlayAttackAnimation(BattleScreenKeys::Anim_HeroSkill);
        ShowRageFull(false);
        return;
    }
    MsgMgr::Instance().ShowMsgFor(BattleScreenKeys::Msg_NoRage, kNoRageToastLife);
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlaySfx(Define::Audio_erro);
}

// Plays `name` once and then returns to idle. An unknown name leaves the current animation running
// and logs a warning.
void BattlePanel::OnPlayAttackAnimation(const std::string& name) {
    eng::Skeleton* hero = m_skeleton.get();
    if (!hero) return;
    const eng::RigAnimation* anim = hero->FindAnimation(name);
    if (!anim) {
        eng::Log::Warning("BattlePanel: the hero has no animation \"" + name + "\"");
        return;
    }
    hero->SetAnimation(0, name, false);
    // Idle is queued on the same track with the attack's duration as its delay, so it takes over
    // when the attack ends and then loops.
    hero->AddAnimation(0, BattleScreenKeys::Anim_Idle, true, anim->duration);
}

void BattlePanel::OnAddNewSkill(const SkillData& data) {
    eng::Ref<BattlePanel> self(this);
    // The template may arrive after the event is over, so the lambda keeps its own copy of the
    // skill data instead of the reference.
    ResMgr::Instance().GetNodeAsyc(
        BattleScreenKeys::Template_SkillItem, [self, shown = data](const ResMgr::TemplatePtr& templ) {
            BattlePanel* panel = self.get();
            // A battle left before the template arrived gets no icon.
            eng::Node* root = panel && panel->IsActiveAndEnabled() ? panel->IconRoot() : nullptr;
            if (!templ || !root) return;
            // Icons still waiting for their destruction (a battle just left) do not count.
            int index = 0;
            // Counted before the new icon is created, which would otherwise count itself and move
            // up one place.
            for (const auto& child : root->Children())
                if (!child->DestroyRequested()) ++index;
            eng::Node* node = templ->Instantiate(root);
            if (!node) return;
            // The first icon sits one step below the root's origin: indexes 0, 1 and 2 give -70, 0
            // and 70.
            eng::Vec2 pos{0, kIconSpacing * static_cast<float>(index) - kIconSpacing};
            if (auto* rect = node->GetComponent<eng::RectTransform>())
                rect->SetAnchoredPosition(pos);
            else
                node->SetLocalPosition({pos.x, pos.y, 0});
            if (auto* item = node->GetComponent<SkillItem>()) item->Init(shown);
        });
}

// Moves the range marker for the PuGong skill only. The event also follows a replacement of a held
// skill, so the marker keeps up with a new range.
void BattlePanel::OnAddSkill(const SkillData& data) {
    if (data.type != ToInt(SkillType::PuGong)) return;
    eng::Label* marker = rangeText.get();
    GameLogic* logic = GameLogic::Instance();
    eng::Node* arrowRoot = logic ? logic->arrowRoot.get() : nullptr;
    if (!marker) return;
    // The range is added unscaled to the firing point's local height, and the same number goes
    // into the text. Without a firing point the marker stays put but its text still changes.
    if (arrowRoot)
        marker->GetNode()->SetLocalPosition(arrowRoot->LocalPosition() + eng::Vec3{0, data.range, 0});
    marker->SetText(eng::FormatText(kRangeText, data.range));
}

// Takes over a mode reported by an event. Unlike the button handler it does not dispatch
// Event_autoAttack, so the report is not echoed back.
void BattlePanel::SetAutoBtnText(bool b) {
    isAuto = b;
    MsgMgr::Instance().ShowMsg(b ? BattleScreenKeys::Msg_AutoMode : BattleScreenKeys::Msg_ManualMode);
    ShowFireMode();
}

void BattlePanel::OnAutoBtnBtnClick() {
    isAuto = !isAuto;
    // Sent after the flip, so listeners receive the new mode.
    MsgEventSystem::Dispatch(SkillKeys::Event_autoAttack, isAuto);
    MsgMgr::Instance().ShowMsg(isAuto ? BattleScreenKeys::Msg_AutoMode : BattleScreenKeys::Msg_ManualMode);
    ShowFireMode();
}

void BattlePanel::ShowFireMode() {
    SetButtonText(autoBtn, isAuto ? kAutoLabel : kManualLabel);
}

void BattlePanel::OnJiaSuBtnClick() {
    isJiasu = !isJiasu;
    // Waits made with WaitUnscaled, such as the flash and the weather tip, keep their length at
    // either speed.
    eng::Time::timeScale = isJiasu ? kSpeedUp : 1;
    SetButtonText(jiasuBtn, isJiasu ? kSpeedOn : kSpeedOff);
}

void BattlePanel::OnClickGuWuBtn() {
    // This test comes first, so a decided battle ignores the press silently, while a daily one
    // explains itself with a message.
    if (BattleDecided()) return;  // no rally is sold for a battle already won or lost
    // The daily battle is the same for everyone: nothing is bought into it.
    if (BattleMode::Kind() == BattleModeKind::Daily) {
        MsgMgr::Instance().ShowMsg(BattleScreenKeys::Msg_NoExtrasInDaily);
        return;
    }
    DataSave::_state = GameState::OpenUI;
    EnemyMgr::Instance().PauseSpawn();
    if (UIManager* ui = UIManager::Instance()) ui->ShowPanel(BattleScreenKeys::Panel_Hearten);
}

void BattlePanel::OnClickPauseBtn() {
    UIManager* ui = UIManager::Instance();
    // A second press, or the back key while the pause panel is up, does not show it again.
    if (ui && !ui->GetPanelActive(BattleScreenKeys::Panel_Pause))
        ui->ShowPanel(BattleScreenKeys::Panel_Pause);
}

// Holds the battle while the question is open. Leaving releases the hold here, and so does the
// default cancel; a caller that passes its own onCancel takes over that release, or the battle
// stays held.
void BattlePanel::AskExitLevel(std::function<void()> onCancel) {
    BattlePause::Instance().Hold();
    eng::Ref<BattlePanel> self(this);
    if (!onCancel) onCancel = [] { BattlePause::Instance().Release(); };
    ConfirmPanel::Ask(
        BattleScreenKeys::Ask_LeaveBattle,
        [self] {
            // Released before the panel is tested, so the hold ends even if the panel is gone.
            BattlePause::Instance().Release();
            if (BattlePanel* panel = self.get()) panel->OnExitLevel();
        },
        std::move(onCancel));
}

// Acts as the pause button and reports the key as handled even when the pause panel is already
// open.
bool BattlePanel::OnBackKey() {
    OnClickPauseBtn();
    return true;
}

void BattlePanel::OnExitLevel() {
    if (UIManager* ui = UIManager::Instance()) {
        ui->HidePanel(Define::Panel_Battle);
        ui->ShowPanel(Define::Panel_Main);
    }
    // Goes out before the enemies and skills are cleared, so handlers called during the dispatch
    // still find them. The clean-up runs even without a UIManager.
    MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    EnemyMgr::Instance().Reset();
    SkillMgr::Instance().Clear();
}

void BattlePanel::SetPlayerBuff(bool b) {
    eng::Skeleton* hero = m_skeleton.get();
    eng::Node* buff = hero ? hero->GetNode()->FindChild(kBuff) : nullptr;
    if (buff) buff->SetActive(b);
}

bool BattlePanel::BattleDecided() {
    GameLogic* logic = GameLogic::Instance();
    // With no battle logic or agent the battle counts as undecided, so the buttons stay usable.
    return logic && logic->agent && logic->agent->IsBattleOver();
}

eng::Node* BattlePanel::IconRoot() const {
    // Null when the panel has no node or no such child; OnAddNewSkill then adds no icon.
    return GetNode() ? GetNode()->FindChild(kIconRoot) : nullptr;
}

// The strings are the keys the fields are read by, so renaming a member must not change its
// string.
void BattlePanel::Read(eng::FieldReader& r) {
    r.ComponentRef("levelText", levelText);
    r.ComponentRef("LevelProcess", LevelProcess);
    r.ComponentRef("blood", blood);
    r.ComponentRef("hpText", hpText);
    r.ComponentRef("def", def);
    r.ComponentRef("redImage", redImage);
    r.ComponentRef("m_skeleton", m_skeleton);
    r.ComponentRef("rangeText", rangeText);
    r.ComponentRef("skillBtn", skillBtn);
    r.ComponentRef("process", process);
    r.NodeRefField("sweepEffect", sweepEffect);
    r.ComponentRef("jiasuBtn", jiasuBtn);
    r.ComponentRef("autoBtn", autoBtn);
    r.ComponentRef("guBtn", guBtn);
    r.ComponentRef("exit", exit);
    r.ComponentRef("pauseBtn", pauseBtn);
    r.ComponentRef("weatherIcon", weatherIcon);
    r.ComponentRef("weatherText", weatherText);
    r.ComponentRef("weatherBtn", weatherBtn);
    r.NodeRefField("weatherTip", weatherTip);
    r.NodeRefField("reachCircle", reachCircle);
}
