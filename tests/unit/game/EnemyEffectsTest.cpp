/*
 * Drives the short-lived pictures of a battle frame by frame: arrows, flying deaths, hit point
 * bars and floating numbers. Arrows and deaths come from the node pool and go back to it, so their
 * tests take the same node a second time and check that nothing of its first use remains. The last
 * test loads the shipped templates themselves and checks the parts that the game looks up by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/anim/FrameAnimation.h"
#include "engine/ui/Image.h"
#include "game/enemies/Arrow.h"
#include "game/enemies/EnemyView.h"
#include "game/enemies/FlyDeath.h"
#include "game/framework/NodePool.h"

class EnemyEffectsTest : public BattleFixture {
protected:
    // The pool key decides which returned nodes may be handed out again, so a second call with the
    // same key can give back a node used earlier in the test.
    eng::Node* Make(const std::string& key, const std::string& poolKey, eng::Node* parent) {
        return &Need(
            Need(NodePool::Instance()).CreateObject(poolKey, ResMgr::Instance().AllNodeDic[key], parent));
    }
};

TEST_F(EnemyEffectsTest, AnArrowFliesStraightDownAndHurtsTheWallOnceWhenItFirstReachesTheLine) {
    std::vector<float> hits;
    std::vector<float> heights;
    eng::Node* arrow = Make(BattleKeys::Template_Arrow, BattleKeys::Template_Arrow, EnemyRoot());
    // Records the height inside the callback, at the moment of the hit, because the arrow may have
    // moved or gone back to the pool by the time the frame is over.
    MsgEventSystem::AddListener(BattleKeys::Event_OnEnemyDoAttack, this, "hits", [&](float d) {
        hits.push_back(d);
        heights.push_back(arrow->LocalPosition().y);
    });
    arrow->SetLocalPosition({120, 900, 0});
    Need(arrow->GetComponent<Arrow>()).Init(true, 25);
    DataSave::_state = GameState::OpenUI;  // a paused battle does not hold arrows back
    int frames = 0;
    // The limit of 100 frames turns an arrow that never hits into a failed check instead of an
    // endless loop.
    while (hits.empty() && frames < 100) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], 25);
    // 10 world units a second are 1000 canvas units: about 16.7 a frame.
    EXPECT_LE(heights[0], 377);
    // The hit comes on the first frame at or below 377, so the arrow can be at most one frame's
    // travel under the line.
    EXPECT_GT(heights[0], 377 - 1000.0f / 60.0f);
    // From 900 to 377 is 523 units. At about 16.67 a frame, 31 frames leave it near 383, still
    // above the line, and the 32nd brings it to about 367.
    EXPECT_EQ(frames, 32);
    EXPECT_NEAR(arrow->LocalPosition().x, 120, 1e-3) << "straight down";
    // Half a second more shows that an arrow past the line does not strike again.
    Frames(30);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_FALSE(arrow->ActiveSelf()) << "back in the pool";
    eng::Node* again = Make(BattleKeys::Template_Arrow, BattleKeys::Template_Arrow, EnemyRoot());
    // The same node must come back, or the checks on left-over state below would be looking at a
    // fresh arrow.
    ASSERT_EQ(again, arrow);
    Arrow& reused = Need(again->GetComponent<Arrow>());
    EXPECT_FALSE(reused.IsFlying()) << "a reused arrow waits for its launch";
    EXPECT_EQ(reused.Damage(), 0);
}

TEST_F(EnemyEffectsTest, AFlyingDeathTakenAgainWaitsForItsPictureBeforeItPlays) {
    eng::Node* fly = Make(BattleKeys::Template_FlyDeath, BattleKeys::Template_FlyDeath, EnemyRoot());
    FlyDeath& death = Need(fly->GetComponent<FlyDeath>());
    eng::FrameAnimation& anima = Need(death.anima.get());
    EXPECT_FALSE(anima.Enabled());
    death.Init("Archers");
    // The first picture has to be loaded, so the animation can start only some frames after Init.
    Frames(2);
    EXPECT_TRUE(anima.Enabled());
    EXPECT_TRUE(anima.Playing());
    eng::Image& image = Need(Need(fly->FindChild("Image")).GetComponent<eng::Image>());
    EXPECT_EQ(Need(image.GetSprite()).name, "Archers");

    NodePool::Instance()->CollectObject(fly, 1);
    // The node is collected with a delay of one second; the wait is slightly longer so that it is
    // in the pool before the next request.
    Seconds(1.05f);
    // Collected under its own name: the next one asked for under that name is this node.
    eng::Node* again = Make(BattleKeys::Template_FlyDeath, BattleKeys::Template_FlyDeath, EnemyRoot());
    ASSERT_EQ(again, fly);
    // The reference taken earlier is still good because the node is the same one. Its animation
    // ran before, so taking it again must have switched it off.
    EXPECT_FALSE(anima.Enabled());
    death.Init("Cavalry");  // the atlas is cached now: the picture comes at once
    EXPECT_TRUE(anima.Enabled());
    EXPECT_EQ(Need(image.GetSprite()).name, "Cavalry");
}

TEST_F(EnemyEffectsTest, AHitPointBarFollowsItsOwnCountAndStopsAtEmpty) {
    eng::Node* node = EnemyRoot()->CreateChild("bar");
    auto* fill = node->AddComponent<eng::Image>();
    auto* view = node->AddComponent<EnemyView>();
    // The bar needs its image before Init, which works on the fill.
    view->blood = fill;
    view->Init(1000);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1);
    // UpdateUI takes the damage and not the new total: 1000 - 70 = 930, a fill of 0.93.
    view->UpdateUI(70);
    EXPECT_FLOAT_EQ(view->CurrHp(), 930);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.93f);
    // The view stops at zero, unlike the currHp of the statistics, which may go negative.
    view->UpdateUI(5000);
    EXPECT_FLOAT_EQ(view->CurrHp(), 0);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0);
    view->UpdateUI(10);
    EXPECT_FLOAT_EQ(view->CurrHp(), 0);
    // A reset does not refill the bar, so a reused enemy shows the right amount only after Init is
    // called again.
    view->onReset();
    EXPECT_FLOAT_EQ(view->CurrHp(), 0) << "the pool's reset leaves the bar to the enemy's set-up";
}

TEST_F(EnemyEffectsTest, TheShippedTemplatesLoadAndTheFloatingNumberIsBoldAndGoneWithinHalfASecond) {
    for (const std::string& key :
         {BattleKeys::Template_Hud, BattleKeys::Template_ZhuoShao, BattleKeys::Template_TuCi,
          BattleKeys::Template_ChuDian, BattleKeys::Template_ZhiLiao, BattleKeys::Template_FlyDeath,
          BattleKeys::Template_Arrow, BattleKeys::Template_ZhaoHuo, std::string("Infantry")}) {
        // LoadNow returns the finished template within the call, so no frames are needed. A
        // missing or unreadable one gives null and stops the test with its key.
        std::shared_ptr<eng::Template> t = eng::AssetSystem::Instance().LoadNow<eng::Template>(key);
        ASSERT_TRUE(t) << key;
        EXPECT_EQ(t->Name(), key);
    }
    eng::Node* hud = eng::AssetSystem::Instance().LoadNow<eng::Template>("Hud")->Instantiate(EffectRoot());
    auto* label = hud->GetComponentInChildren<eng::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->Bold());
    EXPECT_EQ(label->FontSize(), 36);
    auto* rise = hud->GetComponentInChildren<eng::FrameAnimation>();
    ASSERT_NE(rise, nullptr);
    EXPECT_LE(rise->Duration(), 0.5f);
    // Checked first because back() on an empty list of keys is undefined behaviour.
    ASSERT_FALSE(rise->alpha.empty());
    EXPECT_EQ(rise->alpha.back().value.x, 0) << "faded out at the end";
    EXPECT_GT(rise->position.back().value.y, rise->position.front().value.y) << "it rises";

    eng::Node* soldier =
        eng::AssetSystem::Instance().LoadNow<eng::Template>("Infantry")->Instantiate(EnemyRoot());
    auto* skeleton = soldier->GetComponent<eng::Skeleton>();
    ASSERT_NE(skeleton, nullptr);
    // The animations are looked up by these exact names, so renaming them in the skeleton data
    // would make the lookup return null.
    ASSERT_NE(skeleton->FindAnimation("1"), nullptr) << "the walk";
    ASSERT_NE(skeleton->FindAnimation("2"), nullptr) << "the strike";
    EXPECT_GT(skeleton->FindAnimation("1")->duration, 0);
}
