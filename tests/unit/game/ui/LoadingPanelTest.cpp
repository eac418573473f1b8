/*
 * Checks when the loading screen covers the main panel and when it lets taps through. One test
 * steps frame by frame until the tables and templates are in, then waits out the fade; the other
 * cuts a table file short before the scene is built and expects the screen to stay with its
 * message. Both show the main panel beneath the screen and judge the cover by whether the start
 * button gets the tap.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/CanvasGroup.h"
#include "game/data/Define.h"
#include "game/ui/LoadingPanel.h"
#include "support/MenuFixture.h"

class LoadingPanelTest : public MenuFixture {
protected:
    // Screen and Part use this result without a null check, so the scene has to be built before
    // either is called.
    eng::Node* Loading() const { return canvas->FindChild("LoadingPanel"); }
    LoadingPanel* Screen() const { return Loading()->GetComponent<LoadingPanel>(); }
    eng::Node* Part(const std::string& path) const { return Loading()->Find(path); }
    // Whether a tap on the main panel's control would reach it (nothing is pressed).
    bool TakesTaps(const std::string& path) const {
        eng::Node* n = At("MainPanel", path);
        eng::Node* hit = n ? input->RaycastAt(input->CanvasCenterOf(n)) : nullptr;
        // The topmost node at the centre may be a child of the control, such as its label, so a
        // hit inside the control counts too.
        return hit && (hit == n || n->IsAncestorOf(hit));
    }
};

TEST_F(LoadingPanelTest, CoversTheMenuOnlyWhileSomethingIsStillLoading) {
    BuildScene(true, /*letLoadsArrive=*/false);
    ASSERT_TRUE(Loading());
    Ui().ShowPanel("MainPanel");
    EXPECT_LT(Screen()->Progress(), 1);
    EXPECT_FALSE(TakesTaps("startGame")) << "the loading screen covers the menu while the tables load";

    int frames = 0;
    // The limit of five frames ends the loop if progress never reaches 1; the assertion after it
    // then reports that.
    while (Screen()->Progress() < 1 && frames < 5) {
        Frames(1);
        ++frames;
    }
    ASSERT_FLOAT_EQ(Screen()->Progress(), 1) << "the tables and the preloaded templates arrive";
    EXPECT_TRUE(TakesTaps("startGame")) << "in the frame the last of them arrived, not one frame later";
    Frames(1);
    EXPECT_EQ(Part("progressGroup/barFill")->GetComponent<eng::Image>()->FillAmount(), 1);
    EXPECT_EQ(Part("progressGroup/progressText")->GetComponent<eng::Label>()->Text(), "正在加载 100%");
    EXPECT_TRUE(TakesTaps("startGame"))
        << "no wait once everything is in: the menu takes taps while the screen fades";
    EXPECT_TRUE(Loading()->ActiveSelf()) << "it fades rather than vanishing";

    Seconds(Screen()->fadeTime);
    EXPECT_FALSE(Loading()->ActiveSelf());
    EXPECT_TRUE(TakesTaps("startGame"));
}

TEST_F(LoadingPanelTest, DamagedTablesKeepTheScreenWithAPlainMessage) {
    // The text breaks off after the colon, so it is not valid JSON. It has to be written before
    // BuildScene.
    Write("config/waveInfo.json", "[{\"id\": 1, \"count\": ");
    BuildScene(true);
    ASSERT_TRUE(DataMgr::Instance().IsDataDamaged());
    Ui().ShowPanel("MainPanel");
    Seconds(5);
    EXPECT_TRUE(Loading()->ActiveSelf());
    EXPECT_TRUE(Screen()->ShowsDamage());
    EXPECT_TRUE(Part("damagedText")->ActiveSelf());
    EXPECT_EQ(Part("damagedText")->GetComponent<eng::Label>()->Text(), Define::Msg_DataDamaged);
    EXPECT_FALSE(Part("progressGroup")->ActiveSelf());
    EXPECT_EQ(Loading()->GetComponent<eng::CanvasGroup>()->alpha, 1);
    EXPECT_NE(input->Click(At("MainPanel", "startGame")), At("MainPanel", "startGame"));
}
