#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BattleScreenFixture.h"

namespace {
const std::string kHearten = "HeartenPanel";
const std::string kBattle = "BattlePanel";
const std::string kRallied = "普攻伤害+200%";
}  // namespace

class HeartenPanelTest : public BattleScreenFixture {
protected:
    // A battle in progress, its rally panel opened by the battle panel's button.
    void OpenRally(float gemstones) {
        DataSave::SetGemstone(gemstones);
        StartBattle();
        ASSERT_NE(BasicAttack(), nullptr);
        baseAtt = BasicAttack()->att;
        ASSERT_TRUE(Tap(kBattle, "guBtn"));
        ASSERT_TRUE(Shown(kHearten));
        Toasts();
    }
    // The rally has been taken: doubled damage, the hero's glow, the panel closed and the battle resumed.
    void ExpectRallied() {
        EXPECT_FLOAT_EQ(BasicAttack()->att, 2 * baseAtt);
        EXPECT_TRUE(Active(kBattle, "hero/buff"));
        EXPECT_TRUE(Battle().isGuwu);
        EXPECT_FALSE(Shown(kHearten));
        EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 1);
        EXPECT_EQ(DataSave::_state, GameState::Battle);
    }
    void ExpectNothingTaken() {
        EXPECT_FLOAT_EQ(BasicAttack()->att, baseAtt);
        EXPECT_FALSE(Active(kBattle, "hero/buff"));
        EXPECT_FALSE(Battle().isGuwu);
    }
    float baseAtt = 0;
};

// With exactly 5 gemstones the rally is bought: nothing is left, the damage doubles for the
// battle, the glow lights and the toast follows half a second later, after the panel has gone.
TEST_F(HeartenPanelTest, ExactlyFiveGemstonesBuyTheRally) {
    OpenRally(5);
    EXPECT_EQ(Text(kHearten, "buyBtn/Text"), "(5/5)");
    EXPECT_TRUE(Pressable(kHearten, "buyBtn"));
    EXPECT_TRUE(Pressable(kHearten, "advBtn"));
    ASSERT_TRUE(Tap(kHearten, "buyBtn"));
    EXPECT_FLOAT_EQ(DataSave::Gemstone(), 0);
    ExpectRallied();
    EXPECT_TRUE(Toasts().empty());
    Seconds(0.45f);
    EXPECT_TRUE(Toasts().empty());
    Seconds(0.1f);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{kRallied}));

    // Once per battle: reopened, only the close button is usable.
    Tap(kBattle, "guBtn");
    EXPECT_FALSE(Pressable(kHearten, "buyBtn"));
    EXPECT_FALSE(Pressable(kHearten, "advBtn"));
    EXPECT_EQ(Text(kHearten, "buyBtn/Text"), "(0/5)");
    Tap(kHearten, "buyBtn");
    EXPECT_TRUE(Shown(kHearten));
    EXPECT_FLOAT_EQ(BasicAttack()->att, 2 * baseAtt);
    ASSERT_TRUE(Tap(kHearten, "closeBtn"));
    EXPECT_FALSE(Shown(kHearten));
    EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 2);

    // The next battle may rally again.
    ASSERT_TRUE(LeaveBattle());
    StartBattle();
    EXPECT_FALSE(Battle().isGuwu);
    EXPECT_FALSE(Active(kBattle, "hero/buff"));
    EXPECT_FLOAT_EQ(BasicAttack()->att, baseAtt) << "the doubled damage lasted one battle";
}

// With 4 gemstones buying only says so; nothing is paid and the panel stays.
TEST_F(HeartenPanelTest, FourGemstonesAreNotEnough) {
    OpenRally(4);
    EXPECT_EQ(Text(kHearten, "buyBtn/Text"), "(4/5)");
    Tap(kHearten, "buyBtn");
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"宝石不够"}));
    EXPECT_FLOAT_EQ(DataSave::Gemstone(), 4);
    ExpectNothingTaken();
    EXPECT_TRUE(Shown(kHearten));
    EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 0);
    EXPECT_EQ(DataSave::_state, GameState::OpenUI);
}

// Closing resumes the battle and changes nothing else.
TEST_F(HeartenPanelTest, ClosingResumesTheBattleAndChangesNothing) {
    OpenRally(12);
    Tap(kHearten, "closeBtn");
    EXPECT_FALSE(Shown(kHearten));
    EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 1);
    EXPECT_EQ(DataSave::_state, GameState::Battle);
    EXPECT_FLOAT_EQ(DataSave::Gemstone(), 12);
    ExpectNothingTaken();
}

// A video played to its end rallies without taking gemstones; a failed one says so and leaves
// the panel open.
TEST_F(HeartenPanelTest, AWatchedVideoRalliesAndAFailedOneDoesNot) {
    OpenRally(2);
    ADMgr::Instance().HouseAd()->ForceNext(eng::HouseAdSdk::Outcome::Fail);
    Tap(kHearten, "advBtn");
    Frames(1);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"未获得奖励，请重试"}));
    ExpectNothingTaken();
    EXPECT_TRUE(Shown(kHearten));

    ADMgr::Instance().HouseAd()->ForceNext(eng::HouseAdSdk::Outcome::Complete);
    Tap(kHearten, "advBtn");
    EXPECT_TRUE(ADMgr::Instance().HouseAd()->Showing());
    EXPECT_TRUE(Shown(kHearten)) << "the reward waits for the video's end";
    Frames(2);
    EXPECT_FLOAT_EQ(DataSave::Gemstone(), 2);
    ExpectRallied();
}

// Two video requests in a row: the second drops the first one's callbacks, so only the rally
// is granted and the card panel's refresh never runs.
TEST_F(HeartenPanelTest, TwoVideoRequestsInARowGrantOnlyTheSecond) {
    OpenRally(0);
    Ui().ShowPanel(Define::Panel_SkillSelect);
    CardItem& first = *Select().cardList[0];
    first.des->SetText("changed");
    ADMgr::Instance().HouseAd()->ForceNext(eng::HouseAdSdk::Outcome::Unavailable);
    Frames(1);
    Select().OnLookAdv();  // no video yet: the callbacks stay registered
    EXPECT_EQ(Toasts(), (std::vector<std::string>{ADMgr::kNotLoadedMsg}));
    Ui().HidePanel(Define::Panel_SkillSelect);

    ADMgr::Instance().HouseAd()->ForceNext(eng::HouseAdSdk::Outcome::Complete);
    Tap(kHearten, "advBtn");
    Frames(2);
    ExpectRallied();
    EXPECT_EQ(first.des->Text(), "changed") << "the cards were not loaded again";
}
