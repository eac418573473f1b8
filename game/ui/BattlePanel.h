#pragma once
#include <functional>
#include <string>

#include "engine/anim/Skeleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/SkillData.h"
#include "game/framework/BaseUI.h"

// The head-up display of a battle: level and progress, the wall's hit points with a red flash on
// every blow, the battle's weather, the hero figure, the rage bar and button of the hero skill,
// the speed-up, fire-mode, rally, pause and exit buttons, the basic attack's range marker, the hero
// skill's reach while the rage is full, and one icon per skill held. Apart from its buttons it changes
// no game state but the rage.
class BattlePanel : public BaseUI {
public:
    ENG_COMPONENT(BattlePanel)

    eng::Ref<eng::Label> levelText;
    eng::Ref<eng::Image> LevelProcess;  // enemies killed / enemies of the level
    eng::Ref<eng::Image> blood;         // wall hit points left
    eng::Ref<eng::Label> hpText;
    eng::Ref<eng::Image> def;            // the wall's picture; tinted red during the hit flash
    eng::Ref<eng::Image> redImage;       // shown only during the hit flash
    eng::Ref<eng::Skeleton> m_skeleton;  // the hero; its child "buff" is the rally glow
    eng::Ref<eng::Label> rangeText;      // marker of the basic attack's automatic-fire reach
    eng::Ref<eng::Button> skillBtn;
    eng::Ref<eng::Image> process;  // rage / 20
    eng::NodeRef sweepEffect;      // glow while the rage is full
    eng::Ref<eng::Button> jiasuBtn;
    eng::Ref<eng::Button> autoBtn;
    eng::Ref<eng::Button> guBtn;
    eng::Ref<eng::Button> exit;      // asks before the battle is left
    eng::Ref<eng::Button> pauseBtn;  // opens the pause panel
    eng::Ref<eng::Image> weatherIcon;
    eng::Ref<eng::Label> weatherText;
    eng::Ref<eng::Button> weatherBtn;  // the weather icon: a tap shows the description again
    eng::NodeRef weatherTip;           // the strip under the top bar that holds the description
    eng::NodeRef reachCircle;          // the hero skill's reach, shown while the rage is full

    // How long the weather description stays once shown (real seconds).
    static constexpr float kWeatherTextSeconds = 4;

    float currHp = 0;
    float Hp = 0;  // the wall's full hit points, as the panel shows them
    int totleNum = 0;
    float waveNum = 0;
    bool isAuto = true;
    bool isJiasu = false;  // carries into the menus and the next battle, as the time scale does
    bool isChanging = false;
    bool isGuwu = false;  // the rally has been taken in this battle

    void Rigister() override;
    void UnRigister() override;
    // Called after showing, at each battle start: the level's enemy total (the only value used),
    // the kills so far and the wall's hit points (taken from the upgrade instead).
    void Init(int count, int killCount, float hp);
    void SetPlayerBuff(bool b);

    // Buttons.
    void OnExitLevel();
    void OnClickSkillBtn();
    void OnJiaSuBtnClick();
    void OnAutoBtnBtnClick();
    void OnClickGuWuBtn();
    void OnClickPauseBtn();
    // Pauses the battle and asks "确定退出战斗？本局奖励将不会获得。": 确定 leaves (OnExitLevel), 取消
    // goes on with the battle, or, given `onCancel`, runs it instead with the battle still paused
    // (the pause panel asks so, and goes back to itself).
    void AskExitLevel(std::function<void()> onCancel = nullptr);
    // The back key pauses the battle.
    bool OnBackKey() override;

    // Events.
    void OnAddNewSkill(const SkillData& data);
    void OnAddSkill(const SkillData& data);
    void UpdateBloodUI(float damage);
    void OnUpdateKillText(int num);
    void OnPlayAttackAnimation(const std::string& name);
    void SetAutoBtnText(bool b);

    // Shows the weather description under the top bar for kWeatherTextSeconds; a second call
    // while it shows starts the time again.
    void ShowWeatherText();

    // The top bar's title in place of the level's ("每日挑战", "无尽守城 第3波").
    void ShowTitle(const std::string& text);
    // A new wave of `count` enemies: the progress bar starts again (the endless defence).
    void StartWave(int count);
    // Normal speed, as a battle that must be the same for everyone starts.
    void ResetSpeed();
    // The weather's icon and description, after the battle's weather has changed.
    void ShowWeather();

    // The parent of the skill icons (the child "iconRoot").
    eng::Node* IconRoot() const;

    void Read(eng::FieldReader& r) override;

private:
    eng::Task ChangeColor();
    void ShowHpText();
    void ShowFireMode();
    eng::Task HideWeatherText(int shownAs);
    // The glow on the hero-skill button and the hero skill's reach on the field.
    void ShowRageFull(bool full);
    void Subscribe(bool on);
    // The battle's last kill is in or its wall has fallen: the rally and hero-skill buttons do nothing.
    static bool BattleDecided();

    int m_weatherShows = 0;  // counts the showings, so that only the last one's time hides it
};
