#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/framework/NodePool.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillMgr.h"
#include "support/BattleFixture.h"

// Whole battles of level 1 (three foot soldiers of 100 hit points striking for 10), played from the
// start button to the settlement and back to the main panel.
class BattleScenarioTest : public BattleFixture {
protected:
    UIManager& Ui() { return Need(UIManager::Instance()); }
    // What the settlement panel's button does.
    void LeaveBattle() {
        Ui().HidePanel(Define::Panel_Settlement);
        Ui().ShowPanel(Define::Panel_Main);
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
        SkillMgr::Instance().Clear();
    }
    // These battles are about the soldiers and the wall: the basic attack, which fires by itself,
    // is given no reach so that only the test's own hits land.
    void HoldFire() {
        std::shared_ptr<ISkill> attack = SkillMgr::Instance().GetSkill(SkillType::PuGong);
        ASSERT_TRUE(attack);
        attack->_data()->range = 0;
    }
};

TEST_F(BattleScenarioTest, TheSoldiersMarchToTheWallStrikeItFallUnderHitsAndTheLevelIsWon) {
    float coins = DataSave::Coin();
    ASSERT_TRUE(TheAgent().QuickStart(1));
    HoldFire();
    Seconds(5);
    ASSERT_EQ(Mgr().GetCount(), 3);
    for (const auto& e : Mgr().GetList()) {
        EXPECT_GT(e->LocalPos().y, 1200) << "they enter at the top";
        EXPECT_GE(e->LocalPos().x, -375);
        EXPECT_LT(e->LocalPos().x, 375);
        EXPECT_EQ(e->GetAnimationType(), AnimationType::Move);
    }
    // 1023 canvas units at 30 a second.
    Seconds(36);
    for (const auto& e : Mgr().GetList()) {
        EXPECT_NEAR(e->LocalPos().y, 377, 1.01f);
        EXPECT_EQ(e->GetAnimationType(), AnimationType::Attack);
    }
    float wall = TheAgent().currHp;
    EXPECT_LT(wall, 5000);
    Seconds(2);
    // Three soldiers, a strike of 10 each about every second.
    float lost = wall - TheAgent().currHp;
    EXPECT_GE(lost, 30);
    EXPECT_LE(lost, 60);

    std::vector<std::shared_ptr<BaseEnemy>> soldiers = Mgr().GetList();
    for (const auto& e : soldiers)
        Hit(e, SkillType::PuGong, 100);
    EXPECT_EQ(Mgr().GetCount(), 0);
    EXPECT_EQ(TheAgent().killCount, 3);
    Seconds(1);
    EXPECT_FALSE(Ui().GetPanelActive(Define::Panel_Settlement));
    Seconds(1.1f);
    EXPECT_TRUE(Ui().GetPanelActive(Define::Panel_Settlement));
    EXPECT_FALSE(Ui().GetPanelActive(Define::Panel_Battle));
    EXPECT_EQ(DataSave::_state, GameState::OpenUI);
    EXPECT_EQ(DataSave::wave, 2);
    // Level 2 now: a = 10; life 20, a damaged wall 10, kills 13.
    EXPECT_FLOAT_EQ(DataSave::Coin(), coins + 43);

    LeaveBattle();
    Frames(1);
    EXPECT_TRUE(Ui().GetPanelActive(Define::Panel_Main));
    EXPECT_EQ(EnemyRoot()->ChildCount(), 1) << "only the target line is left";
    EXPECT_EQ(EffectRoot()->ChildCount(), 0);
    EXPECT_TRUE(SkillMgr::Instance().SkillDic.empty());
    EXPECT_EQ(TheAgent().killCount, 0);
}

TEST_F(BattleScenarioTest, StrongSoldiersBreakTheWallAndTheBattleIsLost) {
    DataMgr::Instance().enemyDatas[0].att = 2000;
    float coins = DataSave::Coin();
    ASSERT_TRUE(TheAgent().QuickStart(1));
    HoldFire();
    Seconds(50);
    EXPECT_LE(TheAgent().currHp, 0);
    EXPECT_TRUE(TheAgent().isShowFire);
    EXPECT_EQ(CountActive(EffectRoot(), "zhaohuo"), 1);
    EXPECT_TRUE(Ui().GetPanelActive(Define::Panel_Settlement));
    EXPECT_EQ(DataSave::_state, GameState::OpenUI);
    EXPECT_FLOAT_EQ(DataSave::Coin(), coins) << "no kills, no coins";
    EXPECT_EQ(DataSave::wave, 1);
    // The soldiers stand still behind the settlement.
    float y = Mgr().GetList()[0]->LocalPos().y;
    Seconds(2);
    EXPECT_EQ(Mgr().GetList()[0]->LocalPos().y, y);
    LeaveBattle();
    Frames(1);
    EXPECT_EQ(EnemyRoot()->ChildCount(), 1);
}
