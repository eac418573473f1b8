/*
 * Checks keyframe playback on real nodes: JSON templates are parsed and instantiated, frames are
 * run, and the resulting transforms, alpha and clock are read back. The tracks work as offsets
 * from the place where the node stood when playback began, which the restart test relies on.
 * Malformed tracks must be refused while the template is parsed, before a node exists.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/FrameAnimation.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "support/EngineFixture.h"

namespace {

// A toast: rises 100 units and fades out over one second.
const char* kToast = R"({
  "name": "MsgText", "pos": [0, 300],
  "components": [{"type": "FrameAnimation",
    "position": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [0, 100]}],
    "alpha": [{"t": 0, "v": 1}, {"t": 0.5, "v": 1}, {"t": 1, "v": 0}],
    "scale": [{"t": 0, "v": 0.5}, {"t": 0.2, "xy": [1, 1]}]}],
  "children": [{"name": "msg", "components": [{"type": "Label", "text": "怒气不足"}]}]
})";

}  // namespace

class FrameAnimationTest : public EngineFixture {
protected:
    // Returns null once a parse error is recorded. EXPECT is used because the ASSERT macros cannot
    // return from a function that has a result.
    eng::Node* Make(const char* json) {
        std::string error;
        auto t = eng::Template::Parse(json, "templates/MsgText.json", error);
        EXPECT_TRUE(t) << error;
        return t ? t->Instantiate(scene->Root()) : nullptr;
    }
};

TEST_F(FrameAnimationTest, PlaysItsTracksInScaledTime) {
    eng::Node* toast = Make(kToast);
    ASSERT_TRUE(toast);
    auto* anim = toast->GetComponent<eng::FrameAnimation>();
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->Playing());
    EXPECT_EQ(anim->Duration(), 1);
    EXPECT_EQ(toast->LocalScale(), (eng::Vec3{0.5f, 0.5f, 1}));
    Seconds(0.5f);
    // The position track is added to the starting place: 300 plus half of 100 gives 350.
    EXPECT_NEAR(toast->LocalPosition().y, 350, 0.5);
    // The last scale key lies at 0.2 s, and its value holds from there on.
    EXPECT_EQ(toast->LocalScale(), (eng::Vec3{1, 1, 1}));
    // The fade reaches every label under the node through its group alpha.
    EXPECT_NEAR(eng::CanvasGroup::EffectiveAlpha(toast->Find("msg")), 1, 1e-3);
    eng::Time::timeScale = 2;
    Frames(15);  // a quarter of a second at double speed: the rest of the animation
    EXPECT_FALSE(anim->Playing());
    EXPECT_NEAR(toast->LocalPosition().y, 400, 1e-3);
    EXPECT_NEAR(eng::CanvasGroup::EffectiveAlpha(toast->Find("msg")), 0, 1e-3);
    eng::Time::timeScale = 1;
}

TEST_F(FrameAnimationTest, RestartsFromTheBeginningWhenEnabledAgain) {
    eng::Node* toast = Make(kToast);
    ASSERT_TRUE(toast);
    auto* anim = toast->GetComponent<eng::FrameAnimation>();
    ASSERT_TRUE(anim);
    Seconds(0.75f);
    EXPECT_GT(anim->Time(), 0.7f);

    // The pool hides a toast and the next message moves it and shows it again.
    toast->SetActive(false);
    EXPECT_EQ(toast->LocalPosition(), (eng::Vec3{0, 300, 0})) << "put back where it started";
    // The template lists no CanvasGroup; the node has one because the animation has an alpha
    // track.
    auto* group = toast->GetComponent<eng::CanvasGroup>();
    ASSERT_TRUE(group);
    // At 0.75 s the fade stood near 0.5, so hiding has to restore the full alpha.
    EXPECT_EQ(group->alpha, 1);
    toast->SetLocalPosition({20, 500, 0});
    toast->SetActive(true);
    EXPECT_EQ(anim->Time(), 0);
    EXPECT_TRUE(anim->Playing());
    EXPECT_EQ(toast->LocalPosition(), (eng::Vec3{20, 500, 0}));
    Seconds(0.5f);
    // The track now starts from the place set while hidden: 500 plus 50, not 300 plus 50.
    EXPECT_NEAR(toast->LocalPosition().y, 550, 0.5);

    // Disabling and enabling the component alone restarts it as well.
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    EXPECT_EQ(anim->Time(), 0);
    EXPECT_EQ(toast->LocalPosition(), (eng::Vec3{20, 500, 0}));
}

TEST_F(FrameAnimationTest, LoopsAndEasesOut) {
    eng::Node* n = Make(R"({"components": [{"type": "FrameAnimation", "loop": true, "ease": "easeOut",
        "rotation": [{"t": 0, "v": 0}, {"t": 1, "v": 360}]}]})");
    auto* anim = n->GetComponent<eng::FrameAnimation>();
    ASSERT_TRUE(anim);
    // Quadratic easing gives 1 - (1 - 0.5)² = 0.75, and 0.75 of 360 degrees is 270.
    anim->Sample(0.5f);
    EXPECT_NEAR(n->LocalRotation(), 270, 1e-3);  // ease-out: three quarters of the way at half time
    // The clock wraps from 1.25 to 0.25. Sampling at 0.5 above did not move it, or it would read
    // about 0.75 here.
    Seconds(1.25f);
    EXPECT_TRUE(anim->Playing());
    EXPECT_NEAR(anim->Time(), 0.25f, 0.02f);
}

TEST_F(FrameAnimationTest, BadKeysFailAtLoad) {
    std::string error;
    EXPECT_FALSE(eng::Template::Parse(R"({"components": [{"type": "FrameAnimation",
        "alpha": [{"t": 1, "v": 1}, {"t": 0.5, "v": 0}]}]})",
                                      "templates/Fx.json", error));
    // The message leads to the second key, counted from zero, whose time 0.5 comes after a key at
    // 1.
    EXPECT_EQ(error, "templates/Fx.json: components[0].alpha[1].t: keys run in time order");
    EXPECT_FALSE(eng::Template::Parse(R"({"components": [{"type": "FrameAnimation", "frames": ["a"]}]})",
                                      "templates/Fx.json", error));
    EXPECT_EQ(error, "templates/Fx.json: components[0].frames: a flipbook names its \"atlas\"");
}
