/*
 * Runs the battle controller inside a full battle scene and checks what its event handlers leave
 * behind. A test sets a level row, dispatches a BattleKeys event and then reads counters, panels,
 * coins and DataSave. Level number, game state, tables and listeners live outside the controller,
 * so tests put those they depend on in place before the event goes out. Time is moved on with
 * Frames and Seconds, which brings spawning, the delayed victory and the arrival of the tables at
 * chosen points.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/RecordingHaptics.h"
#include "game/battle/BattleHaptics.h"
#include "game/data/PlayerSettings.h"
#include "game/data/SkillData.h"
#include "game/enemies/Infantry.h"
#include "game/enemies/PlayerAttri.h"
#include "game/framework/ADMgr.h"
#include "game/framework/NodePool.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillMgr.h"
#include "support/BattleFixture.h"

namespace {

using EnemyPtr = std::shared_ptr<BaseEnemy>;

// A soldier that leaves the field during its own frame step, as a bomber does when it strikes.
class SelfRemover : public Infantry {
public:
    // Leaves the enemy list from inside the update that is walking it, so the calling loop must
    // cope with the list changing under it.
    void OnUpdate() override { OnDeath(0); }
};

}  // namespace

class AgentTest : public BattleFixture {
protected:
    // Level `id` with `enemies` foot soldiers of row 1.
    void SetLevel(int id, int enemies) {
        // Several rows can share a level id, so the old ones go first; a row left behind would add
        // its enemies to the total that card thresholds are measured against.
        auto& waves = DataMgr::Instance().waveDatas;
        std::erase_if(waves, [id](const EnemyWaveData& w) { return w.id == id; });
        waves.push_back(EnemyWaveData{{id}, enemies, 1, 1});
    }
    void StartBattle(int level) {
        // Level and state come before the dispatch because the handlers run inside that call:
        // tests read the first enemy and the queue straight after it.
        DataSave::CurrenWave = level;
        DataSave::_state = GameState::Battle;
        MsgEventSystem::Dispatch(BattleKeys::Event_GameStart);
    }
    // The battle scene made anew with fresh managers, so the tables load again and are not in yet.
    void RebuildSceneWithTheTablesStillToCome() {
        // Old managers and listeners go before the new scene is made. A listener left over would
        // upset the counts of 0 and then 1 that tests expect while the tables arrive.
        SingletonRegistry::TearDownAll();
        MsgEventSystem::RemoveAllListener();
        canvas->Destroy();
        Frames(1);
        std::string error;
        auto templ = eng::Template::Parse(kScene, "battle-scene.json", error);
        // A failed ASSERT returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(templ) << error;
        templ->InstantiateNamed(scene->Root());
    }
};

TEST_F(AgentTest, TheEntryFindsItsRootsAndTheControllerListensOnlyOnceTheTablesAreIn) {
    GameLogic* logic = Logic();
    EXPECT_EQ(Need(logic->enemyRoot.get()).Name(), "enemyRoot");
    EXPECT_EQ(Need(logic->targetLine.get()).Parent(), logic->enemyRoot.get());
    EXPECT_EQ(Need(logic->arrowRoot.get()).LocalPosition(), (eng::Vec3{0, 250, 0}));
    EXPECT_EQ(Need(logic->effectRoot.get()).Name(), "effectRoot");
    EXPECT_EQ(Need(logic->messgeRoot.get()).Name(), "messgeRoot");
    EXPECT_EQ(WeatherMgr::Instance().GetCurrentWeather(), WeatherState::Fog);
    EXPECT_EQ(WeatherMgr::Instance().EffectParent(), logic->effectRoot.get());
    EXPECT_TRUE(ADMgr::Instance().Initialised());
    EXPECT_TRUE(Shown(Define::Panel_Main));
    // Exactly one listener a key: with two, a single blow would hurt the wall twice.
    for (std::string_view key : std::initializer_list<std::string_view>{
             BattleKeys::Event_OnEnemyDoAttack, BattleKeys::Event_EnemyDeath, BattleKeys::Event_GetBackBattle,
             BattleKeys::Event_GameStart, BattleKeys::Event_ReStartOrNext, BattleKeys::Event_BackToMainPanel,
             BattleKeys::Event_ReleaseHeroSkill})
        EXPECT_EQ(MsgEventSystem::ListenerCount(key), 1) << key;

    // A second entry in a scene whose tables have not arrived yet waits for them.
    ASSERT_NO_FATAL_FAILURE(RebuildSceneWithTheTablesStillToCome());
    EXPECT_EQ(MsgEventSystem::ListenerCount(BattleKeys::Event_GameStart), 0);
    EXPECT_FALSE(Shown(Define::Panel_Main));
    Frames(2);
    EXPECT_EQ(MsgEventSystem::ListenerCount(BattleKeys::Event_GameStart), 1);
    EXPECT_TRUE(Shown(Define::Panel_Main));
}

// The shop's upgrades reach the battle in two ways: hit points go to the wall, the others replace
// fields of the basic attack's data. The fractions show the conversion: 2.9 people become 2 and
// 4321.7 hit points 4321, cut down and not rounded, while the cooldown keeps its 7.5.
TEST_F(AgentTest, ABattleStartBuildsTheQueueSetsTheWallAndRegistersTheShopsBasicAttack) {
    DataSave::GetBaseAttData(UpgradeType::Att)->_value = 123;
    DataSave::GetBaseAttData(UpgradeType::CoolDown)->_value = 7.5f;
    DataSave::GetBaseAttData(UpgradeType::Range)->_value = 640;
    DataSave::GetBaseAttData(UpgradeType::MaxPeople)->_value = 2.9f;
    DataSave::GetBaseAttData(UpgradeType::PlusHp)->_value = 4321.7f;
    TheAgent().isShowFire = true;
    StartBattle(1);
    EXPECT_FALSE(TheAgent().isShowFire);
    EXPECT_EQ(Mgr().GetCount(), 1) << "the first enemy at once";
    ASSERT_TRUE(TheAgent().m_queue);
    // Of the level's three enemies one leaves the queue during the start itself and two wait; five
    // seconds are enough for both to follow.
    EXPECT_EQ(TheAgent().m_queue->size(), 2u);
    EXPECT_FLOAT_EQ(TheAgent().attri->Hp(), 4321);
    EXPECT_FLOAT_EQ(TheAgent().currHp, 4321);
    std::shared_ptr<ISkill> basic = SkillMgr::Instance().GetSkill(SkillType::PuGong);
    ASSERT_TRUE(basic);
    EXPECT_FLOAT_EQ(basic->_data()->att, 123);
    EXPECT_FLOAT_EQ(basic->_data()->cooldown, 7.5f);
    EXPECT_FLOAT_EQ(basic->_data()->range, 640);
    EXPECT_EQ(basic->_data()->maxpeople, 2);
    EXPECT_EQ(basic->_data()->type, ToInt(SkillType::PuGong)) << "the rest comes from the level-1 row";
    Seconds(5);
    EXPECT_EQ(Mgr().GetCount(), 3);
}

// A level whose rows queue no enemies (a count of 0 or below) still starts, and the log says so.
TEST_F(AgentTest, ABattleOfALevelWithNoEnemiesStartsAndTheLogSaysSo) {
    for (int count : {0, -3}) {
        // Draining the log keeps the previous round's message from satisfying this round's check.
        eng::Log::TakeRecent();
        SetLevel(1, count);
        StartBattle(1);
        EXPECT_EQ(Mgr().GetCount(), 0) << count;
        EXPECT_TRUE(eng::Log::Contains("level 1 has no enemies in the wave table")) << count;
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    }
    SetLevel(1, 2);
    eng::Log::TakeRecent();
    StartBattle(1);
    EXPECT_FALSE(eng::Log::Contains("has no enemies"));
}

// With 30 enemies, kills 4 and 8 each fill the threshold of 4 and set the experience back to 0.
// From kill 10 the threshold is 8, and at kill 16 it moves to 12 just as the experience reaches 8,
// so the next cards come at kill 20. With 10 enemies the threshold outruns the kills: 3 points of
// 4, then 4 of 8.
TEST_F(AgentTest, CardsAreOfferedAsTheShareOfTheLevelKilledRaisesTheThreshold) {
    struct Case {
        int enemies;
        std::vector<int> offers;
    };
    for (const Case& c : {Case{30, {4, 8, 20}}, Case{20, {4}}, Case{10, {}}}) {
        SCOPED_TRACE(c.enemies);
        SetLevel(1, c.enemies);
        DataSave::CurrenWave = 1;
        DataSave::_state = GameState::Battle;
        SkillMgr::Instance().OnStart();
        std::vector<int> offers;
        // Stops one short of the last enemy, whose death would begin the victory.
        for (int kill = 1; kill < c.enemies; ++kill) {
            Kill();
            if (Shown(Define::Panel_SkillSelect)) {
                offers.push_back(kill);
                EXPECT_EQ(DataSave::_state, GameState::OpenUI);
                EXPECT_FALSE(Mgr().canProceed) << "spawning pauses behind the cards";
                EXPECT_EQ(TheAgent().exp, 0);
                // The cards must close before the next kill, since a kill in the OpenUI state
                // earns no experience.
                CloseCards();
                EXPECT_EQ(DataSave::_state, GameState::Battle);
            }
        }
        EXPECT_EQ(offers, c.offers);
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    }
}

// Pairs on either side of each step: shares of exactly 0.3, 0.5, 0.7 and 0.9 stay on the lower
// threshold and the next kill moves up. Precision matters at 21 of 30, because 0.7 as a double is
// greater than 0.7f, so a comparison mixing the two could already give 16.
TEST_F(AgentTest, TheThresholdIsComputedInSinglePrecisionWithStrictBounds) {
    SetLevel(1, 30);
    DataSave::CurrenWave = 1;
    struct Case {
        int kills, needed;
    };
    const Case cases[] = {{0, 4},   {9, 4},   {10, 8},  {15, 8},  {16, 12},
                          {21, 12}, {22, 16}, {27, 16}, {28, 20}, {30, 20}};
    for (const Case& c : cases) {
        TheAgent().killCount = c.kills;
        EXPECT_EQ(TheAgent().GetValueSelectCard(), c.needed) << c.kills << " of 30";
    }
}

// Two cases without cards. A kill in OpenUI raises killCount but not exp. With an empty pool the
// experience runs on past the threshold: 8 of 30 kills still ask for 4, yet exp stands at 6 and
// the state stays Battle, so the player is not held before an empty panel.
TEST_F(AgentTest, KillsBehindAnOpenPanelCountButEarnNoExperienceAndAFullyUpgradedPoolOffersNothing) {
    SetLevel(1, 30);
    DataSave::CurrenWave = 1;
    SkillMgr::Instance().OnStart();
    DataSave::_state = GameState::OpenUI;  // the rally panel is open
    Kill();
    Kill();
    EXPECT_EQ(TheAgent().killCount, 2);
    EXPECT_EQ(TheAgent().exp, 0);

    DataSave::_state = GameState::Battle;
    SkillMgr::Instance().randomPool.clear();  // nothing left to offer
    for (int i = 0; i < 6; ++i)
        Kill();
    EXPECT_FALSE(Shown(Define::Panel_SkillSelect));
    EXPECT_EQ(TheAgent().exp, 6);
    EXPECT_EQ(DataSave::_state, GameState::Battle);
}

// 5000 - 2499 leaves 2501, just above half; one more point gives 2500, so half itself already
// lights the fire. The third blow must not add a second effect.
TEST_F(AgentTest, TheWallCatchesFireOnceAtHalfItsHitPoints) {
    TheAgent().InitPlayer();  // 5000
    MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, 2499.0f);
    EXPECT_EQ(CountActive(EffectRoot(), "zhaohuo"), 0);
    MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, 1.0f);
    ASSERT_EQ(CountActive(EffectRoot(), "zhaohuo"), 1);
    eng::Node& wall = Need(Need(Ui().GetPanel(Define::Panel_Battle)).FindChild("def"));
    EXPECT_EQ(Need(EffectRoot()->FindChild("zhaohuo(Clone)")).Position(), wall.Position());
    MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, 100.0f);
    EXPECT_EQ(CountActive(EffectRoot(), "zhaohuo"), 1);
    EXPECT_FLOAT_EQ(TheAgent().currHp, 2400);
}

// The blow is one point more than the full 5000. Unlike a victory, a defeat settles within the
// event, before time passes. It pays one coin a kill, hence 12, and cards the kills may have
// brought up must not stay over the settlement.
TEST_F(AgentTest, AFallenWallEndsTheBattleAtOnceWithTheDefeatCoins) {
    SetLevel(1, 30);
    StartBattle(1);
    Ui().ShowPanel(Define::Panel_Battle);
    for (int i = 0; i < 12; ++i)
        Kill();
    float coins = DataSave::Coin();
    MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, 5001.0f);
    EXPECT_FALSE(Shown(Define::Panel_Battle));
    EXPECT_TRUE(Shown(Define::Panel_Settlement));
    EXPECT_FALSE(Shown(Define::Panel_SkillSelect));
    EXPECT_EQ(DataSave::_state, GameState::OpenUI);
    EXPECT_FALSE(Mgr().canProceed);
    EXPECT_FLOAT_EQ(DataSave::Coin(), coins + 12);
}

// A win is settled by a delayed step, so the battle can still be left in between. The checks at
// 1.9 and 2.1 seconds bracket the delay.
TEST_F(AgentTest, VictoryComesTwoSecondsAfterTheLastKillAndLeavingBeforeCancelsIt) {
    SetLevel(1, 3);
    DataSave::wave = 1;
    StartBattle(1);
    Ui().ShowPanel(Define::Panel_Battle);
    float coins = DataSave::Coin();
    float gems = DataSave::Gemstone();
    for (int i = 0; i < 3; ++i)
        Kill();
    Seconds(1.9f);
    EXPECT_FALSE(Shown(Define::Panel_Settlement));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(Define::Panel_Settlement));
    EXPECT_FALSE(Shown(Define::Panel_Battle));
    EXPECT_EQ(DataSave::_state, GameState::OpenUI);
    EXPECT_EQ(DataSave::wave, 2);
    EXPECT_EQ(DataSave::CurrenWave, 2);
    // a = 2 x 5: life 20, wall 60, kills 13.
    EXPECT_FLOAT_EQ(DataSave::Coin(), coins + 93);
    float won = DataSave::Gemstone() - gems;
    EXPECT_TRUE(won == 1 || won == 2) << won;
    EXPECT_TRUE(TheAgent().IsPerfectVictory());

    Ui().HidePanel(Define::Panel_Settlement);
    MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    Mgr().Reset();
    SetLevel(2, 3);
    StartBattle(2);
    for (int i = 0; i < 3; ++i)
        Kill();
    // Leaving one second in drops the pending victory. Two further seconds pass the moment it
    // would have fired, and the highest level staying at 2 shows that no late unlock came through.
    Seconds(1);
    MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    Mgr().Reset();
    Seconds(2);
    EXPECT_FALSE(Shown(Define::Panel_Settlement));
    EXPECT_EQ(DataSave::wave, 2);
}

// Winning level 5 as the highest moves both numbers to 6, so the bonus is 6 x 5 = 30; winning
// level 2 again moves nothing and pays 2 x 5 = 10. The bonus is paid three times, for life, wall
// and kills: 3 x 30, plus 10 and 50, plus 2 kills, makes 152 coins.
TEST_F(AgentTest, OnlyWinningTheHighestLevelUnlocksTheNextAndTheBonusUsesTheLevelAfterIt) {
    struct Case {
        int current, highest;
        int currentAfter, highestAfter;
        float bonus;
    };
    for (const Case& c : {Case{5, 5, 6, 6, 30}, Case{2, 5, 2, 5, 10}}) {
        SetLevel(c.current, 2);
        DataSave::wave = c.highest;
        StartBattle(c.current);
        float coins = DataSave::Coin();
        Kill();
        Kill();
        Seconds(2.1f);
        EXPECT_EQ(DataSave::CurrenWave, c.currentAfter);
        EXPECT_EQ(DataSave::wave, c.highestAfter);
        EXPECT_FLOAT_EQ(DataSave::Coin(), coins + 3 * c.bonus + 60 + 2);
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
    }
}

// The bonus a is 5 x CurrenWave, here 20. In these cases life pays a + 10, the wall a + 50 when
// untouched but only a when one point is missing, and kills pay a plus their number: 30 + 70 + 50
// = 150. A defeat pays for the kills alone, without the bonus.
TEST_F(AgentTest, TheRewardsPayForLifeAnUntouchedWallAndEveryKill) {
    Agent& agent = TheAgent();
    // Gives the wall the full 5000 hit points that currHp is measured against.
    agent.InitPlayer();
    struct Case {
        const char* what;
        bool win;
        int wave;
        float hp;
        int kills;
        SettlementData expected;
    };
    const Case cases[] = {
        // The first clear of level 3 has moved the level on to 4.
        {"first clear of level 3", true, 4, 5000, 30, {30, 70, 50, 150}},
        {"a win that lost one hit point", true, 4, 4999, 30, {30, 20, 50, 100}},
        {"a defeat with 12 kills", false, 4, -3, 12, {0, 0, 12, 12}},
        {"a defeat at exactly zero", false, 1, 0, 5, {0, 0, 5, 5}},
        {"a wall beaten far below zero pays as one at zero", false, 1, -12000, 5, {0, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        DataSave::CurrenWave = c.wave;
        agent.currHp = c.hp;
        agent.killCount = c.kills;
        SettlementData got = agent.GetSettleData(c.win);
        EXPECT_FLOAT_EQ(got.lifeCoin, c.expected.lifeCoin) << c.what;
        EXPECT_FLOAT_EQ(got.hpCoin, c.expected.hpCoin) << c.what;
        EXPECT_FLOAT_EQ(got.killCoin, c.expected.killCoin) << c.what;
        EXPECT_EQ(got.allCoin, c.expected.allCoin) << c.what;
    }
}

// The distances follow from a firing point at local height 250 and 100 local units to a world
// unit: (400 - 250) / 100 = 1.5 and (1300 - 250) / 100 = 10.5. With a reach of 4 the first enemy
// drops from 1000 to 750 and the second is untouched.
TEST_F(AgentTest, TheHeroSkillStrikesTheLivingWithinItsReachOfTheWallWithTheHeroUpgrades) {
    EnemyPtr near = Spawn({0, 400});  // 1.5 world units from the firing point
    EnemyPtr far = Spawn({0, 1300});  // 10.5
    DataSave::GetHeroSkillData(UpgradeType::Att)->_value = 250;
    MsgEventSystem::Dispatch(BattleKeys::Event_ReleaseHeroSkill);
    EXPECT_FLOAT_EQ(near->CurrHp(), 750);
    EXPECT_FLOAT_EQ(far->CurrHp(), 1000);
    ASSERT_TRUE(DataSave::setupSkill);
    EXPECT_FLOAT_EQ(DataSave::setupSkill->att, 250);
    EXPECT_FLOAT_EQ(DataSave::setupSkill->range, 4);
    EXPECT_EQ(DataSave::setupSkill->maxpeople, 10);
}

// Puts something under each root and makes both counters non-zero, so that one the handler skips
// would show. The target line must outlive the clearing, because new enemies are initialised with
// it.
TEST_F(AgentTest, BackToTheMainPanelClearsTheRootsAndTheCounters) {
    StartBattle(1);
    Spawn({0, 900});
    Need(Logic()->arrowRoot.get()).CreateChild("shot");
    EffectRoot()->CreateChild("weather");
    TheAgent().killCount = 2;
    TheAgent().exp = 2;
    MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    Mgr().Reset();
    Frames(1);
    EXPECT_EQ(TheAgent().killCount, 0);
    EXPECT_EQ(TheAgent().exp, 0);
    ASSERT_EQ(EnemyRoot()->ChildCount(), 1);
    EXPECT_EQ(EnemyRoot()->Child(0), Logic()->targetLine.get());
    EXPECT_EQ(Need(Logic()->arrowRoot.get()).ChildCount(), 0);
    EXPECT_EQ(EffectRoot()->ChildCount(), 0);
    EXPECT_EQ(Mgr().GetCount(), 0);
    EXPECT_TRUE(NodePool::Instance()->UnUsePool.empty());
    EXPECT_EQ(DataSave::_state, GameState::Battle) << "the state is not touched";
}

TEST_F(AgentTest, RestartClearsTheFieldAndStartsTheLevelAgain) {
    StartBattle(1);
    Seconds(3);
    TheAgent().killCount = 1;
    DataSave::_state = GameState::OpenUI;
    MsgEventSystem::Dispatch(BattleKeys::Event_ReStartOrNext);
    EXPECT_EQ(DataSave::_state, GameState::Battle);
    EXPECT_EQ(TheAgent().killCount, 0);
    EXPECT_EQ(TheAgent().m_queue->size(), 2u) << "a fresh queue, its first enemy on its way";
    Frames(1);
    EXPECT_EQ(EnemyRoot()->ChildCount(), 2) << "the line and the new enemy";
}

// The first event meets a paused battle and lets spawning go on. The second meets a running one
// and must add no task, as two spawners would draw on the same queue.
TEST_F(AgentTest, BackToBattleResumesOnlyAPausedBattle) {
    StartBattle(1);
    DataSave::_state = GameState::OpenUI;
    Mgr().PauseSpawn();
    MsgEventSystem::Dispatch(BattleKeys::Event_GetBackBattle);
    EXPECT_EQ(DataSave::_state, GameState::Battle);
    EXPECT_TRUE(Mgr().canProceed);
    size_t tasks = scene->Tasks().CountFor(Logic());
    MsgEventSystem::Dispatch(BattleKeys::Event_GetBackBattle);
    EXPECT_EQ(scene->Tasks().CountFor(Logic()), tasks) << "a running battle starts no second spawner";
}

// The remover sits between two ordinary enemies, so a loop that lost its place on the removal
// would skip the one after it and leave it at height 1000.
TEST_F(AgentTest, TheFrameStepRunsOnlyInBattleAndSurvivesAnEnemyLeavingDuringItsOwnStep) {
    EnemyPtr before = Spawn({-200, 1000});
    auto remover = std::make_shared<SelfRemover>();
    auto attri = std::make_shared<InfantryAttri>();
    attri->SetRunSpeed(0.3f);
    eng::Node* node = NodePool::Instance()->CreateObject(
        "Infantry", ResMgr::Instance().AllNodeDic["Infantry"], EnemyRoot());
    remover->Init(attri, node, Logic()->targetLine.get(), &TheAgent());
    Mgr().AddEnemy(remover);
    EnemyPtr after = Spawn({200, 1000});

    DataSave::_state = GameState::OpenUI;
    Frames(3);
    EXPECT_EQ(before->LocalPos().y, 1000);
    EXPECT_TRUE(Mgr().Contains(remover));

    DataSave::_state = GameState::Battle;
    Frames(1);
    EXPECT_FALSE(Mgr().Contains(remover));
    EXPECT_LT(before->LocalPos().y, 1000);
    EXPECT_LT(after->LocalPos().y, 1000) << "the enemies after it still take their step";

    // Removal asked for outside an update waits for the next step.
    Mgr().AddRemoveList(before);
    Frames(1);
    EXPECT_FALSE(Mgr().Contains(before));
    EXPECT_EQ(Mgr().GetHoldDeletList().size(), 1u) << "the deferred list is not emptied by the step";
}

// Begins in OpenUI on purpose: an accepted quick start sets the level, swaps the panels and
// switches the state to Battle by itself. Level 9 is turned down. Of the 4 enemies one is out and
// 3 wait.
TEST_F(AgentTest, TheDeveloperQuickStartDoesWhatTheStartButtonDoes) {
    SetLevel(2, 4);
    DataSave::_state = GameState::OpenUI;
    EXPECT_FALSE(TheAgent().QuickStart(9));
    EXPECT_TRUE(TheAgent().QuickStart(2));
    EXPECT_EQ(DataSave::CurrenWave, 2);
    EXPECT_TRUE(Shown(Define::Panel_Battle));
    EXPECT_FALSE(Shown(Define::Panel_Main));
    EXPECT_EQ(DataSave::_state, GameState::Battle);
    EXPECT_EQ(Mgr().GetCount(), 1);
    EXPECT_EQ(TheAgent().m_queue->size(), 3u);
}

// True here means accepted, not started. Once the tables are in, the set-up has to come before the
// remembered start, because the start event needs the listener that the set-up adds.
TEST_F(AgentTest, AQuickStartAskedForBeforeTheTablesAreInWaitsForThem) {
    ASSERT_NO_FATAL_FAILURE(RebuildSceneWithTheTablesStillToCome());
    EXPECT_TRUE(TheAgent().QuickStart(1));
    EXPECT_EQ(Mgr().GetCount(), 0);
    Frames(3);
    EXPECT_EQ(MsgEventSystem::ListenerCount(BattleKeys::Event_GameStart), 1)
        << "the controller's own set-up ran";
    EXPECT_TRUE(Shown(Define::Panel_Battle));
    EXPECT_FALSE(Shown(Define::Panel_Main));
    EXPECT_EQ(Mgr().GetCount(), 1);
}

// Destroys the controller while its set-up and a quick start are both still waiting. No listener
// and no panel afterwards shows that nothing ran for the controller that is gone.
TEST_F(AgentTest, AControllerGoneBeforeTheTablesAreInLeavesTheirArrivalWithNothingToDo) {
    ASSERT_NO_FATAL_FAILURE(RebuildSceneWithTheTablesStillToCome());
    EXPECT_TRUE(TheAgent().QuickStart(1));
    Logic()->agent.reset();
    Frames(3);
    EXPECT_EQ(MsgEventSystem::ListenerCount(BattleKeys::Event_GameStart), 0);
    EXPECT_FALSE(Shown(Define::Panel_Main));
    EXPECT_FALSE(Shown(Define::Panel_Battle));
    EXPECT_EQ(Mgr().GetCount(), 0);
}

// The motor pulses when the wall is struck (once for blows close together) and when the hero skill
// fires, only while the player has vibration on and the device has a motor.
TEST_F(AgentTest, TheWallStruckAndTheHeroSkillPulseTheMotorWhileVibrationIsOn) {
    struct Case {
        bool motor;
        bool on;
        std::vector<int> pulses;
    };
    for (const Case& c :
         {Case{true,
               true,
               {BattleHaptics::kWallPulseMs, BattleHaptics::kHeroPulseMs, BattleHaptics::kWallPulseMs}},
          Case{true, false, {}}, Case{false, true, {}}}) {
        SCOPED_TRACE(testing::Message() << "motor " << c.motor << ", vibration " << c.on);
        // Without this, the last blow of one case could count as close to the first blow of the
        // next and swallow its pulse.
        BattleHaptics::Reset();
        // Haptics takes ownership through the unique_ptr. The raw pointer only reads the pulses
        // and must not be used after another motor has been set.
        auto* motor = new eng::RecordingHaptics(c.motor);
        eng::Haptics::SetCurrent(std::unique_ptr<eng::Haptics>(motor));
        PlayerSettings::SetVibration(c.on);
        StartBattle(1);
        MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, 10.0f);
        MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack,
                                 10.0f);  // the same moment: no second pulse
        MsgEventSystem::Dispatch(BattleKeys::Event_ReleaseHeroSkill);
        // Half a second is long enough for the next blow to count as a new one, so four triggers
        // give three pulses.
        Seconds(0.5f);
        MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, 10.0f);
        EXPECT_EQ(motor->Pulses(), c.pulses);
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    }
}
