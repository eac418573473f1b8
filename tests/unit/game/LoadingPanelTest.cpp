/*
 * Follows the loading screen through the two ways a start can end: the tables arrive and it gives
 * way to the menu, or a table is damaged and it stays with a message. Each test builds the menu
 * scene with the screen on top, shows the main panel beneath it, advances time and uses a click on
 * the start button to tell which of the two takes input.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/CanvasGroup.h"
#include "game/data/Define.h"
#include "game/ui/LoadingPanel.h"
#include "tests/unit/game/MenuFixture.h"

class LoadingPanelTest : public MenuFixture {
protected:
    // Looked up anew on each call, and null unless BuildScene was given true.
    eng::Node* Loading() const { return canvas->FindChild("LoadingPanel"); }
    LoadingPanel* Screen() const { return Loading()->GetComponent<LoadingPanel>(); }
    eng::Node* Part(const std::string& path) const { return Loading()->Find(path); }
};

TEST_F(LoadingPanelTest, FillsAsTheTablesAndTemplatesArriveThenGivesWayToTheMenu) {
    BuildScene(true);
    ASSERT_TRUE(Loading());
    Ui().ShowPanel("MainPanel");  // what the battle controller does once the tables are in
    EXPECT_TRUE(Loading()->ActiveSelf());
    // Click returns the node that took the tap, so a different result means the button was
    // covered.
    EXPECT_NE(input->Click(At("MainPanel", "startGame")), At("MainPanel", "startGame"))
        << "the loading screen covers the menu";
    float bar = Part("progressGroup/barFill")->GetComponent<eng::Image>()->FillAmount();
    EXPECT_GT(bar, 0);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Screen()->Progress(), 1);
    EXPECT_GE(Part("progressGroup/barFill")->GetComponent<eng::Image>()->FillAmount(), bar);
    EXPECT_TRUE(Loading()->ActiveSelf()) << "it stays a moment";
    // By now 1.5 seconds have passed since the panel was shown.
    Seconds(1.2f);
    EXPECT_FALSE(Loading()->ActiveSelf());
    EXPECT_EQ(Part("progressGroup/progressText")->GetComponent<eng::Label>()->Text(), "正在加载 100%");
    EXPECT_EQ(input->Click(At("MainPanel", "startGame")), At("MainPanel", "startGame"));
}

TEST_F(LoadingPanelTest, DamagedTablesKeepTheScreenWithAPlainMessage) {
    // Cut off in mid-object, and written before BuildScene because that is when the tables are
    // read.
    Write("config/waveInfo.json", "[{\"id\": 1, \"count\": ");
    BuildScene(true);
    ASSERT_TRUE(DataMgr::Instance().IsDataDamaged());
    Ui().ShowPanel("MainPanel");
    // Well beyond the 1.5 seconds after which an undamaged start has hidden the screen.
    Seconds(5);
    EXPECT_TRUE(Loading()->ActiveSelf());
    EXPECT_TRUE(Screen()->ShowsDamage());
    EXPECT_TRUE(Part("damagedText")->ActiveSelf());
    EXPECT_EQ(Part("damagedText")->GetComponent<eng::Label>()->Text(), Define::Msg_DataDamaged);
    EXPECT_FALSE(Part("progressGroup")->ActiveSelf());
    EXPECT_EQ(Loading()->GetComponent<eng::CanvasGroup>()->alpha, 1);
    EXPECT_NE(input->Click(At("MainPanel", "startGame")), At("MainPanel", "startGame"));
}
