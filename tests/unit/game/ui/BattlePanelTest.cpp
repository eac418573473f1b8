#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "game/data/BaseAttData.h"
#include "game/data/PlayerSettings.h"
#include "game/ui/BattlePause.h"
#include "support//BattleScreenFixture.h"

namespace {
const std::string kBattle = "BattlePanel";
const std::string kMain = "MainPanel";
}  // namespace

class BattlePanelTest : public BattleScreenFixture {
protected:
    eng::Skeleton& Hero() { return *Get<eng::Skeleton>(kBattle, "hero"); }
    eng::Color DefColor() { return Get<eng::Image>(kBattle, "def")->GetColor(); }
    // Runs frames until `seconds` of game time have passed since `start`.
    void RunUntil(double start, double seconds) {
        while (eng::Time::time < start + seconds - 1e-6)
            Frames(1);
    }
};

// The battle's opening fills the head-up display from the level and the upgrades.
TEST_F(BattlePanelTest, ABattleOpensWithItsLevelFullWallWeatherAndTheBasicAttack) {
    DataSave::power = 7;  // the rage carries over from the last battle
    StartBattle();
    EXPECT_EQ(Text(kBattle, "hud/levelText"), "第1关");
    EXPECT_FLOAT_EQ(Fill(kBattle, "hud/levelBar/LevelProcess"), 0);
    EXPECT_FLOAT_EQ(Fill(kBattle, "hud/bloodBar/blood"), 1);
    EXPECT_EQ(Text(kBattle, "hud/bloodBar/hpText"), "5000/5000");
    EXPECT_FLOAT_EQ(Fill(kBattle, "rageBar/process"), 7.0f / 20);
    EXPECT_FALSE(Active(kBattle, "sweepEffect"));
    EXPECT_FALSE(Active(kBattle, "redImage"));
    EXPECT_FALSE(Active(kBattle, "hero/buff"));

    const WeatherInfo* weather = Define::WeatherInfoMap.Find(WeatherMgr::Instance().GetCurrentWeather());
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(Text(kBattle, "weather/weatherText"), weather->des);
    EXPECT_EQ(Get<eng::Image>(kBattle, "hud/weatherBtn/weatherIcon")->SpriteName(), weather->iconName);

    // The basic attack was registered at the start: its icon and its range marker.
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Icons()[0]->type, SkillType::PuGong);
    EXPECT_EQ(Icons()[0]->count->Text(), "50");
    EXPECT_EQ(Text(kBattle, "rangeText"), "--当前自动攻击射程(700米)");
    eng::Vec3 marker = At(kBattle, "rangeText")->LocalPosition();
    EXPECT_FLOAT_EQ(marker.x, 0);
    EXPECT_FLOAT_EQ(marker.y, 250 + 700);
    EXPECT_EQ(Text(kBattle, "autoBtn/Text"), "自动");
}

// Deaths advance the level bar and charge the rage; the twentieth fills it and lights the glow.
TEST_F(BattlePanelTest, TheTwentiethKillFillsTheRageAndLightsTheGlow) {
    ShowBattlePanel(40);
    Kills(19);
    EXPECT_FLOAT_EQ(DataSave::power, 19);
    EXPECT_FLOAT_EQ(Fill(kBattle, "rageBar/process"), 19.0f / 20);
    EXPECT_FALSE(Active(kBattle, "sweepEffect"));
    Kills(1);
    EXPECT_FLOAT_EQ(DataSave::power, 20);
    EXPECT_FLOAT_EQ(Fill(kBattle, "rageBar/process"), 1);
    EXPECT_TRUE(Active(kBattle, "sweepEffect"));
    Kills(5);
    EXPECT_FLOAT_EQ(DataSave::power, 20) << "further deaths keep the rage at 20";
    EXPECT_TRUE(Active(kBattle, "sweepEffect"));
    EXPECT_FLOAT_EQ(Fill(kBattle, "hud/levelBar/LevelProcess"), 25.0f / 40);
}

// The hero skill's reach shows round the firing point, with the glow, exactly while the rage is
// full; a full rage carried over from the last battle shows both from the start.
TEST_F(BattlePanelTest, TheHeroSkillsReachShowsWithTheGlowWhileTheRageIsFull) {
    DataSave::CurrenWave = 2;  // forty enemies: the kills below do not end the level
    DataSave::power = 20;
    ShowBattlePanel(40);
    EXPECT_TRUE(Active(kBattle, "sweepEffect"));
    ASSERT_TRUE(Active(kBattle, "reachCircle"));
    const BaseAttData* range = DataSave::GetHeroSkillData(UpgradeType::Range);
    ASSERT_NE(range, nullptr);
    eng::Vec2 size = Get<eng::RectTransform>(kBattle, "reachCircle")->Size();
    EXPECT_FLOAT_EQ(size.x, 2 * range->_value * 100) << "the hero skill's range, in canvas units";
    EXPECT_FLOAT_EQ(size.y, size.x);
    EXPECT_EQ(At(kBattle, "reachCircle")->LocalPosition(), Logic().arrowRoot->LocalPosition());

    ASSERT_TRUE(Tap(kBattle, "skillBtn"));
    EXPECT_FALSE(Active(kBattle, "reachCircle"));
    EXPECT_FALSE(Active(kBattle, "sweepEffect"));
    Kills(19);
    EXPECT_FALSE(Active(kBattle, "reachCircle"));
    Kills(1);
    EXPECT_TRUE(Active(kBattle, "reachCircle"));
}

// The hero skill empties the bar and plays animation "2", after which "1" loops again.
TEST_F(BattlePanelTest, TheHeroSkillEmptiesTheRageAndPlaysItsAnimationThenIdles) {
    DataSave::CurrenWave = 2;  // forty enemies: the 39 kills below do not end the level
    ShowBattlePanel(40);
    Kills(20);
    ASSERT_TRUE(Tap(kBattle, "skillBtn"));
    EXPECT_EQ(events.Count(BattleKeys::Event_ReleaseHeroSkill), 1);
    EXPECT_FLOAT_EQ(DataSave::power, 0);
    EXPECT_FLOAT_EQ(Fill(kBattle, "rageBar/process"), 0);
    EXPECT_FALSE(Active(kBattle, "sweepEffect"));
    EXPECT_EQ(Hero().CurrentAnimation(), "2");

    const eng::RigAnimation* skill = Hero().FindAnimation("2");
    ASSERT_NE(skill, nullptr);
    double start = eng::Time::time;
    RunUntil(start, skill->duration - 0.05f);
    EXPECT_EQ(Hero().CurrentAnimation(), "2");
    RunUntil(start, skill->duration + 0.05f);
    EXPECT_EQ(Hero().CurrentAnimation(), "1");
    RunUntil(start, skill->duration + 3);
    EXPECT_EQ(Hero().CurrentAnimation(), "1") << "the idle loops";

    // A second press without rage only says so.
    Kills(19);
    Toasts();
    Tap(kBattle, "skillBtn");
    EXPECT_EQ(events.Count(BattleKeys::Event_ReleaseHeroSkill), 1);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"怒气不足"}));
    EXPECT_FLOAT_EQ(DataSave::power, 19);
    EXPECT_EQ(Hero().CurrentAnimation(), "1");
}

// The shot animation the basic attack asks for returns to the idle too.
TEST_F(BattlePanelTest, TheShotAnimationReturnsToTheIdle) {
    ShowBattlePanel();
    MsgEventSystem::Dispatch(SkillKeys::Event_PlayAttackAnimation, SkillKeys::Animation_Shoot);
    EXPECT_EQ(Hero().CurrentAnimation(), "3");
    Seconds(Hero().FindAnimation("3")->duration + 0.05f);
    EXPECT_EQ(Hero().CurrentAnimation(), "1");
}

// Every blow lowers the bar and the text; the flash lasts 0.1 s from the first blow, and a second
// blow within it does not make it longer.
TEST_F(BattlePanelTest, ASecondBlowWithinTheFlashDoesNotExtendIt) {
    StartBattle();
    double start = eng::Time::time;
    Blow(100);
    EXPECT_TRUE(Active(kBattle, "redImage"));
    EXPECT_EQ(DefColor(), (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(Text(kBattle, "hud/bloodBar/hpText"), "4900/5000");
    RunUntil(start, 0.05);
    Blow(150.5f);
    EXPECT_EQ(Text(kBattle, "hud/bloodBar/hpText"), "4749/5000") << "hit points are shown whole";
    EXPECT_FLOAT_EQ(Fill(kBattle, "hud/bloodBar/blood"), 4749.5f / 5000);
    RunUntil(start, 0.08);
    EXPECT_TRUE(Active(kBattle, "redImage"));
    RunUntil(start, 0.12);
    EXPECT_FALSE(Active(kBattle, "redImage")) << "the second blow did not restart the flash";
    EXPECT_EQ(DefColor(), eng::Color::White());
    EXPECT_FALSE(Battle().isChanging);

    // A blow after the flash flashes again; the hit points shown never go below 0 (a blow that
    // great makes the controller end the battle first, so the panel is told directly).
    Battle().UpdateBloodUI(9000);
    EXPECT_TRUE(Active(kBattle, "redImage"));
    EXPECT_EQ(Text(kBattle, "hud/bloodBar/hpText"), "0/5000");
    EXPECT_FLOAT_EQ(Fill(kBattle, "hud/bloodBar/blood"), 0);
}

// A blow just before the battle is paused still flashes for 0.1 s only: the panel keeps real time.
TEST_F(BattlePanelTest, TheHitFlashRunsOutOverAPausedBattle) {
    StartBattle();
    Blow(100);
    BattlePause::Instance().Hold();
    Frames(10);
    EXPECT_FALSE(Active(kBattle, "redImage"));
    EXPECT_EQ(DefColor(), eng::Color::White());
    BattlePause::Instance().Release();
}

// Speed-up shows "X2" and runs the game at 1.5 times; leaving the battle keeps both.
TEST_F(BattlePanelTest, SpeedUpCarriesIntoTheMenusAndTheNextBattle) {
    StartBattle();
    ASSERT_TRUE(Tap(kBattle, "jiasuBtn"));
    EXPECT_EQ(Text(kBattle, "jiasuBtn/Text"), "X2");
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.5f);
    double before = eng::Time::time;
    Frames(60);
    EXPECT_NEAR(eng::Time::time - before, 1.5, 1e-4);

    ASSERT_TRUE(LeaveBattle());
    EXPECT_EQ(events.Count(BattleKeys::Event_BackToMainPanel), 1);
    EXPECT_TRUE(Shown(kMain));
    EXPECT_FALSE(Shown(kBattle));
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1.5f) << "the menus run sped up too";
    EXPECT_TRUE(SkillMgr::Instance().SkillDic.empty());

    StartBattle();
    EXPECT_EQ(Text(kBattle, "jiasuBtn/Text"), "X2");
    Tap(kBattle, "jiasuBtn");
    EXPECT_EQ(Text(kBattle, "jiasuBtn/Text"), "X1");
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
}

// Leaving destroys the icons and they stop listening, so the next battle starts with the basic attack's
// alone.
TEST_F(BattlePanelTest, LeavingTheBattleRemovesTheIconsAndTheirSubscriptions) {
    StartBattle();
    MsgEventSystem::Dispatch(SkillKeys::Event_AddNewSkill, Skill(SkillType::Lei, "lei"));
    Frames(1);
    ASSERT_EQ(Icons().size(), 2u);
    ASSERT_TRUE(LeaveBattle());
    Frames(1);
    EXPECT_EQ(Battle().IconRoot()->ChildCount(), 0);
    EXPECT_EQ(MsgEventSystem::ListenerCount(SkillKeys::Event_SkillItemCD), 0);
    EXPECT_EQ(MsgEventSystem::ListenerCount(SkillKeys::Event_BulletCount), 0);
    EXPECT_EQ(MsgEventSystem::ListenerCount(BattleKeys::Event_EnemyDeath), 1) << "only the controller's";

    StartBattle();
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_FLOAT_EQ(Icons()[0]->GetNode()->LocalPosition().y, -70);
}

// A skill gained just before the battle is left gets no icon when its template arrives later,
// so the next battle's icons still start at -70.
TEST_F(BattlePanelTest, AnIconArrivingAfterTheBattleIsLeftIsNotMade) {
    ShowBattlePanel();
    MsgEventSystem::Dispatch(SkillKeys::Event_AddNewSkill, Skill(SkillType::Lei, "lei"));
    Ui().HidePanel(kBattle);
    Frames(1);  // the template's first load completes
    EXPECT_EQ(Battle().IconRoot()->ChildCount(), 0);
    ShowBattlePanel();
    MsgEventSystem::Dispatch(SkillKeys::Event_AddNewSkill, Skill(SkillType::PuGong, "pugong"));
    ASSERT_EQ(Icons().size(), 1u) << "the template is cached now: the icon comes at once";
    EXPECT_FLOAT_EQ(Icons()[0]->GetNode()->LocalPosition().y, -70);
}

// The icons stack 70 apart from -70, each with its own sweep time.
TEST_F(BattlePanelTest, IconsStackFromMinusSeventyAndSweepTheirOwnCooldown) {
    ShowBattlePanel();
    MsgEventSystem::Dispatch(SkillKeys::Event_AddNewSkill, Skill(SkillType::PuGong, "pugong"));
    MsgEventSystem::Dispatch(SkillKeys::Event_AddNewSkill, Skill(SkillType::Lei, "lei", 4));
    MsgEventSystem::Dispatch(SkillKeys::Event_AddNewSkill, Skill(SkillType::Huo, "huo", 2));
    Frames(1);
    std::vector<SkillItem*> icons = Icons();
    ASSERT_EQ(icons.size(), 3u);
    const float ys[] = {-70, 0, 70};
    const char* sprites[] = {"pugong", "lei", "huo"};
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_FLOAT_EQ(icons[i]->GetNode()->LocalPosition().y, ys[i]) << i;
        EXPECT_EQ(icons[i]->icon->SpriteName(), sprites[i]) << i;
    }
    EXPECT_FLOAT_EQ(icons[0]->cd, 10) << "the basic attack's from the shop upgrade";
    EXPECT_FLOAT_EQ(icons[1]->cd, 4);

    MsgEventSystem::Dispatch(SkillKeys::Event_SkillItemCD, SkillType::Lei);
    EXPECT_FLOAT_EQ(icons[1]->mask->FillAmount(), 1);
    EXPECT_FLOAT_EQ(icons[2]->mask->FillAmount(), 0) << "only the named skill sweeps";
    Seconds(1);
    EXPECT_NEAR(icons[1]->mask->FillAmount(), 0.75f, 0.01f);
    MsgEventSystem::Dispatch(SkillKeys::Event_SkillItemCD, SkillType::Lei);
    EXPECT_NEAR(icons[1]->mask->FillAmount(), 0.75f, 0.01f) << "a running sweep is not restarted";

    // A panel over the battle pauses the sweep.
    DataSave::_state = GameState::OpenUI;
    Seconds(1);
    EXPECT_NEAR(icons[1]->mask->FillAmount(), 0.75f, 0.01f);
    DataSave::_state = GameState::Battle;
    Seconds(3.1f);
    EXPECT_FLOAT_EQ(icons[1]->mask->FillAmount(), 0);
    EXPECT_FALSE(icons[1]->isColding);
}

// The basic attack's icon shows nothing for an empty magazine and the full magazine once its
// reload sweep ends.
TEST_F(BattlePanelTest, AnEmptyMagazineShowsNoCountUntilItsSweepEnds) {
    ShowBattlePanel();
    MsgEventSystem::Dispatch(SkillKeys::Event_AddNewSkill, Skill(SkillType::PuGong, "pugong"));
    Frames(1);
    ASSERT_EQ(Icons().size(), 1u);
    SkillItem& basic = *Icons()[0];
    EXPECT_EQ(basic.count->Text(), "50");
    MsgEventSystem::Dispatch(SkillKeys::Event_BulletCount, 1);
    EXPECT_EQ(basic.count->Text(), "1");
    MsgEventSystem::Dispatch(SkillKeys::Event_BulletCount, 0);
    MsgEventSystem::Dispatch(SkillKeys::Event_SkillItemCD, SkillType::PuGong);
    EXPECT_EQ(basic.count->Text(), "");
    Seconds(9.9f);
    EXPECT_EQ(basic.count->Text(), "");
    EXPECT_GT(basic.mask->FillAmount(), 0);
    Seconds(0.2f);
    EXPECT_EQ(basic.count->Text(), "50");
    EXPECT_FLOAT_EQ(basic.mask->FillAmount(), 0);
}

struct WeatherCase {
    WeatherState weather;
    SkillType skill;
    const char* shown;  // "" for the template's own (empty) text
};

class SkillItemWeatherTest : public BattlePanelTest, public ::testing::WithParamInterface<WeatherCase> {};

// Each element's icon shows what the battle's weather does to it.
TEST_P(SkillItemWeatherTest, TheIconShowsTheWeathersModifier) {
    ShowBattlePanel();
    WeatherMgr::Instance().weatherState = GetParam().weather;
    MsgEventSystem::Dispatch(SkillKeys::Event_AddNewSkill, Skill(GetParam().skill, "lei"));
    Frames(1);
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Icons()[0]->percent->Text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(SkillItemWeathers, SkillItemWeatherTest,
                         ::testing::Values(WeatherCase{WeatherState::Rain, SkillType::Lei, "+20%"},
                                           WeatherCase{WeatherState::Rain, SkillType::Huo, "-20%"},
                                           WeatherCase{WeatherState::Sun, SkillType::Lei, "-20%"},
                                           WeatherCase{WeatherState::Sun, SkillType::Huo, "+20%"},
                                           WeatherCase{WeatherState::Fog, SkillType::Tu, "+20%"},
                                           WeatherCase{WeatherState::Snow, SkillType::Bing, "+20%"},
                                           WeatherCase{WeatherState::Wind, SkillType::Feng, "Max"},
                                           WeatherCase{WeatherState::Fog, SkillType::Lei, ""},
                                           WeatherCase{WeatherState::Rain, SkillType::Bing, ""},
                                           WeatherCase{WeatherState::Sun, SkillType::PuGong, ""}));

// Only the basic attack moves the range marker.
TEST_F(BattlePanelTest, TheRangeMarkerFollowsTheBasicAttackOnly) {
    ShowBattlePanel();
    MsgEventSystem::Dispatch(SkillKeys::Event_AddSkill, Skill(SkillType::PuGong, "pugong", 10, 812.5f));
    EXPECT_EQ(Text(kBattle, "rangeText"), "--当前自动攻击射程(812.5米)");
    EXPECT_FLOAT_EQ(At(kBattle, "rangeText")->LocalPosition().y, 250 + 812.5f);
    MsgEventSystem::Dispatch(SkillKeys::Event_AddSkill, Skill(SkillType::Lei, "lei", 4, 150));
    EXPECT_EQ(Text(kBattle, "rangeText"), "--当前自动攻击射程(812.5米)");
    EXPECT_FLOAT_EQ(At(kBattle, "rangeText")->LocalPosition().y, 250 + 812.5f);
}

// The fire switch tells the basic attack and says which mode is on; the basic attack's own
// switch back to automatic fire shows on the button.
TEST_F(BattlePanelTest, TheFireSwitchTellsTheBasicAttackAndShowsTheMode) {
    ShowBattlePanel();
    ASSERT_TRUE(Tap(kBattle, "autoBtn"));
    EXPECT_EQ(events.modes, (std::vector<bool>{false}));
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"当前为手动攻击模式"}));
    EXPECT_EQ(Text(kBattle, "autoBtn/Text"), "手动");
    MsgEventSystem::Dispatch(SkillKeys::Event_AutoAttackUI, true);  // the magazine ran out
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"当前为自动攻击模式"}));
    EXPECT_EQ(Text(kBattle, "autoBtn/Text"), "自动");
    Tap(kBattle, "autoBtn");
    EXPECT_EQ(events.modes, (std::vector<bool>{false, false}));
}

// The rally button pauses the battle and opens the rally panel.
TEST_F(BattlePanelTest, TheRallyButtonPausesTheBattleAndOpensTheRally) {
    StartBattle();
    ASSERT_TRUE(Tap(kBattle, "guBtn"));
    EXPECT_EQ(DataSave::_state, GameState::OpenUI);
    EXPECT_TRUE(Shown(BattleScreenKeys::Panel_Hearten));
    EXPECT_FALSE(EnemyMgr::Instance().canProceed);
}

// The layout: buttons a thumb can hit, the hero on the wall's firing point, the wall picture at
// the wall, and every button and text inside the canvas.
TEST_F(BattlePanelTest, TheLayoutKeepsButtonsLargeAndTheHeroOnTheFiringPoint) {
    ShowBattlePanel();
    for (const std::string& panel : {kBattle, Define::Panel_SkillSelect, BattleScreenKeys::Panel_Hearten}) {
        std::vector<eng::Node*> pending{Ui().GetPanel(panel)};
        while (!pending.empty()) {
            eng::Node* n = pending.back();
            pending.pop_back();
            for (const auto& c : n->Children())
                pending.push_back(c.get());
            auto* rect = n->GetComponent<eng::RectTransform>();
            if (!rect) continue;
            bool button = n->GetComponent<eng::Button>() != nullptr;
            if (button) {
                EXPECT_GE(rect->Height(), 88) << n->Path();
            }
            if (!button && !n->GetComponent<eng::Label>()) continue;  // glows may spill over the edge
            eng::Vec3 lo = n->TransformPoint({rect->LocalMin().x, rect->LocalMin().y, 0});
            eng::Vec3 hi = n->TransformPoint({rect->LocalMax().x, rect->LocalMax().y, 0});
            // World units are a hundredth of the canvas.
            EXPECT_GE(lo.x * 100, -375.5f) << n->Path();
            EXPECT_LE(hi.x * 100, 375.5f) << n->Path();
            EXPECT_GE(lo.y * 100, -0.5f) << n->Path();
            EXPECT_LE(hi.y * 100, 1334.5f) << n->Path();
        }
    }
    eng::Vec3 hero = At(kBattle, "hero")->Position();
    eng::Vec3 firing = Logic().arrowRoot->Position();
    EXPECT_NEAR(hero.x, firing.x, 1e-4);
    EXPECT_NEAR(hero.y, firing.y, 1e-4);
    ASSERT_NE(Ui().GetPanel(kBattle)->FindChild("def"), nullptr) << "the wall fire is placed at it";
    EXPECT_LE(At(kBattle, "def")->Position().y * 100, 377) << "the wall picture stands below its front";
}

// Softer flashes: the wall takes a paler tint for the same 0.1 s and the red cover stays away; off
// (the default) the flash is the full red with its cover.
TEST_F(BattlePanelTest, SofterFlashesTintTheWallPalerForAsLong) {
    EXPECT_FALSE(PlayerSettings::SoftFlashes());
    PlayerSettings::SetSoftFlashes(true);
    StartBattle();
    double start = eng::Time::time;
    Blow(100);
    EXPECT_FALSE(Active(kBattle, "redImage"));
    EXPECT_EQ(DefColor(), (eng::Color{1, 0.7f, 0.7f, 1}));
    RunUntil(start, 0.08);
    EXPECT_EQ(DefColor(), (eng::Color{1, 0.7f, 0.7f, 1}));
    RunUntil(start, 0.12);
    EXPECT_EQ(DefColor(), eng::Color::White());
}
