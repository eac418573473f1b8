/*
 * Plays the end of a battle on the settlement panel and follows where its back button leads.
 * Settle selects the level, opens and closes the battle panel, then fills the settlement; a tap on
 * the button goes either straight to the main panel or through the tip panel first. Which way it
 * takes shows in the panels left open, in a flag stored per level and in a counter fed by the
 * event of going back. The tests of figures, line breaks and the tip's number call the panels'
 * methods directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "game/data/BattleKeys.h"
#include "game/framework/MsgEventSystem.h"
#include "game/ui/SettlementPanel.h"
#include "game/ui/TipPanel.h"
#include "support/MenuFixture.h"

namespace {
const std::string kSettlement = "SettlementPanel";
const std::string kTip = "TipPanel";
}  // namespace

class SettlementPanelTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        BuildScene();
        MsgEventSystem::AddListener(BattleKeys::Event_BackToMainPanel, this, "count",
                                    [this] { ++backToMain; });
    }
    SettlementPanel* Settlement() const { return Panel(kSettlement)->GetComponent<SettlementPanel>(); }
    // The end of a battle on `level`, as the battle controller shows it: a first victory there has
    // already selected the next level.
    void Settle(int level, bool win, bool perfect, float gems = 2) {
        // After a victory on level 3 CurrenWave is 4 while UpdateText still receives 3, so a panel
        // that took the level from CurrenWave would set the tip flag of the wrong level.
        DataSave::CurrenWave = win ? level + 1 : level;
        Ui().ShowPanel("BattlePanel");
        Ui().HidePanel("BattlePanel");
        Ui().ShowPanel(kSettlement);
        SettlementData data;
        data.lifeCoin = 120;
        data.hpCoin = 80;
        data.killCoin = 260;
        data.allCoin = 460;
        Settlement()->UpdateText(data, win, perfect, perfect ? gems : 0, level);
        Frames(2);
    }
    int backToMain = 0;
};

// Fractions are cut, not rounded: rounding would turn 12.9 into 13 and 0.99 into 1. The total of
// 93 is neither the sum of the figures given (94.39) nor of those shown (92), so it must come from
// allCoin itself.
TEST_F(SettlementPanelTest, FiguresAreShownWithoutTheirFractions) {
    Ui().ShowPanel(kSettlement);
    SettlementData data;
    data.lifeCoin = 12.9f;
    data.hpCoin = 80.5f;
    data.killCoin = 0.99f;
    data.allCoin = 93;
    Settlement()->UpdateText(data, true, false, 0, 1);
    EXPECT_EQ(Text(kSettlement, "board/lifeCoin"), "12");
    EXPECT_EQ(Text(kSettlement, "board/hpCoin"), "80");
    EXPECT_EQ(Text(kSettlement, "board/killCoin"), "0");
    EXPECT_EQ(Text(kSettlement, "board/allCoin"), "93");
}

// A daily run's line stays one line while it fits; longer (a practice run's, or at a larger text
// size) it breaks at the gap between its parts, never inside a word.
TEST_F(SettlementPanelTest, AModeLineTooLongForOneLineBreaksBetweenItsParts) {
    using Lines = std::vector<std::string>;
    const std::string scored = "每日挑战 2027-01-03  得分 70  今日最佳 70";
    const std::string practice = "每日挑战 2027-01-03（练习）  得分 70  今日最佳 90";
    struct Case {
        float textScale;
        const std::string& text;
        Lines lines;
    };
    // The gap between parts is two spaces and vanishes at the break. The practice line has two
    // such gaps but breaks only at the first, since the rest fits on the second line.
    const Case cases[] = {
        {1, scored, {scored}},
        {1, practice, {"每日挑战 2027-01-03（练习）", "得分 70  今日最佳 90"}},
        {1.5f, scored, {"每日挑战 2027-01-03", "得分 70  今日最佳 70"}},
    };
    Ui().ShowPanel(kSettlement);
    for (const Case& c : cases) {
        eng::Label::SetTextScale(c.textScale);
        Settlement()->ShowModeLine(c.text);
        EXPECT_EQ(Get<eng::Label>(kSettlement, "modeResult")->Lines(), c.lines)
            << c.text << " at " << c.textScale;
        EXPECT_FALSE(Panel(kSettlement)->FindChild("stars")->ActiveSelf())
            << "the line stands in the stars' place";
    }
}

TEST_F(SettlementPanelTest, VictoryAndDefeatShowTheirWordAndPicture) {
    Settle(1, true, false);
    EXPECT_EQ(Text(kSettlement, "result"), "胜利");
    EXPECT_EQ(SpriteOf(kSettlement, "resultImage"), "win");
    Settle(1, false, false);
    EXPECT_EQ(Text(kSettlement, "result"), "失败");
    EXPECT_EQ(SpriteOf(kSettlement, "resultImage"), "fail");
}

TEST_F(SettlementPanelTest, TheFirstPerfectVictoryOfALevelHandsOverToTheTip) {
    const std::string key = SettlementPanel::PerfectTipKey(3);
    EXPECT_EQ(key, "3");
    Settle(3, true, true, 2);
    EXPECT_TRUE(Tap(kSettlement, "back"));
    // The flag is stored by the tap on back, before the tip is answered; the event of going back
    // waits for the tip's own button.
    EXPECT_EQ(Store().GetInt(key, 0), 1);
    EXPECT_TRUE(Shown(kTip));
    EXPECT_FALSE(Shown(kSettlement));
    EXPECT_FALSE(Shown("MainPanel")) << "the tip's button leads back";
    EXPECT_EQ(backToMain, 0);
    EXPECT_EQ(Text(kTip, "window/desText"), "+2");

    EXPECT_TRUE(Tap(kTip, "window/okBtn"));
    EXPECT_FALSE(Shown(kTip));
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_EQ(backToMain, 1);

    // The tip of a level is shown once.
    Ui().HidePanel("MainPanel");
    Settle(3, true, true, 1);
    Tap(kSettlement, "back");
    EXPECT_FALSE(Shown(kTip));
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_FALSE(Shown(kSettlement));
    EXPECT_EQ(backToMain, 2);
    // Another level has its own flag.
    Ui().HidePanel("MainPanel");
    Settle(4, true, true, 1);
    Tap(kSettlement, "back");
    EXPECT_TRUE(Shown(kTip));
    EXPECT_EQ(Store().GetInt(SettlementPanel::PerfectTipKey(4), 0), 1);
}

// The perfect flag of an earlier victory is kept, but a defeat never shows the tip.
TEST_F(SettlementPanelTest, ADefeatAfterAPerfectVictoryGoesStraightBack) {
    Settle(5, true, true);
    Settle(5, false, false);
    // The defeat passes perfect as false, yet the flag left by the victory stands, so the way back
    // has to depend on isWin as well.
    EXPECT_TRUE(Settlement()->m_isPerfect);
    EXPECT_FALSE(Settlement()->isWin);
    Tap(kSettlement, "back");
    EXPECT_FALSE(Shown(kTip));
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_FALSE(Shown("BattlePanel"));
    EXPECT_EQ(backToMain, 1);
    // Nobody tapped back after the victory, and the tap after the defeat stores nothing, so the
    // key is still absent.
    EXPECT_FALSE(Store().HasKey(SettlementPanel::PerfectTipKey(5)));
}

TEST_F(SettlementPanelTest, ShownAgainTheButtonLeavesOnce) {
    Settle(2, true, false);
    // Showing a panel that is already open must not hook its button up twice, which would count
    // two returns for one tap.
    Ui().ShowPanel(kSettlement);
    Tap(kSettlement, "back");
    EXPECT_EQ(backToMain, 1);
}

TEST_F(SettlementPanelTest, TheTipShowsTheGemstonesInTheGeneralFormat) {
    TipPanel* tip = Panel(kTip)->GetComponent<TipPanel>();
    tip->UpdateUI(2);
    EXPECT_EQ(Text(kTip, "window/desText"), "+2");
    tip->UpdateUI(1.5f);
    EXPECT_EQ(Text(kTip, "window/desText"), "+1.5");
}
