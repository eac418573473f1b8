#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/RigPose.h"
#include "engine/anim/RigPoseCache.h"

namespace eng {
namespace {

// root -> body (at 0, 40) -> arm (at 20, 30); the body turns and bobs, the arm swings and shrinks,
// the flag part blinks and fades.
constexpr const char* kRig = R"({
  "size": [90, 120],
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "x": 0, "y": 40},
    {"name": "arm", "parent": "body", "x": 20, "y": 30, "rot": 10, "sx": 2}
  ],
  "slots": [
    {"name": "torso", "bone": "body", "sprite": "t/body", "w": 40, "h": 40},
    {"name": "hand", "bone": "arm", "sprite": "t/hand", "x": 0, "y": -10, "w": 10, "h": 20, "pivot": [0.5, 1]},
    {"name": "flag", "bone": "root", "sprite": "t/flag", "w": 10, "h": 10, "visible": false}
  ],
  "animations": {
    "turn": {"duration": 1, "bones": {"body": {"rotate": [[0.2, 0], [0.6, 90]]}}},
    "bob": {"duration": 1, "bones": {"body": {"translate": [[0, 0, 0], [0.5, 4, 10], [1, 0, 0]]},
                                     "arm": {"scale": [[0, 1, 1], [1, 0.5, 3]]}}},
    "jump": {"duration": 1, "bones": {"body": {"translate": [[0, 0, 0], [0.5, 0, 0], [0.5, 0, 20], [1, 0, 20]]}}},
    "blink": {"duration": 1, "slots": {"flag": {"visible": [[0.25, true], [0.5, false], [0.75, true]],
                                                "color": [[0, 1, 1, 1, 1], [1, 0, 0.5, 1, 0]]}}}
  }
})";

class RigPoseTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto parsed = RigData::Parse(kRig, "Test.json", error);
        ASSERT_TRUE(parsed) << error;
        rig = *parsed;
    }
    Affine2D::Point BoneOrigin(const char* bone) const {
        return pose.Bones()[rig.FindBone(bone)].Apply(0, 0);
    }
    float BoneRotation(const char* bone) const { return pose.Bones()[rig.FindBone(bone)].RotationDeg(); }
    const RigSlotPose& Slot(const char* slot) const { return pose.Slots()[rig.FindSlot(slot)]; }

    RigData rig;
    RigPose pose;
};

TEST_F(RigPoseTest, SetupPoseChainsBonesAndPlacesParts) {
    pose.Compute(rig, nullptr, 0);
    EXPECT_FLOAT_EQ(BoneOrigin("body").x, 0);
    EXPECT_FLOAT_EQ(BoneOrigin("body").y, 40);
    EXPECT_FLOAT_EQ(BoneOrigin("arm").x, 20);
    EXPECT_FLOAT_EQ(BoneOrigin("arm").y, 70);
    EXPECT_NEAR(BoneRotation("arm"), 10, 1e-4);
    EXPECT_NEAR(pose.Bones()[rig.FindBone("arm")].ScaleX(), 2, 1e-5);

    // The hand hangs 10 below the arm's origin in the arm's turned and stretched frame.
    const float r = 10 * 3.14159265f / 180;
    auto hand = Slot("hand").world.Apply(0, 0);
    EXPECT_NEAR(hand.x, 20 + 10 * std::sin(r), 1e-4);
    EXPECT_NEAR(hand.y, 70 - 10 * std::cos(r), 1e-4);
    EXPECT_TRUE(Slot("hand").visible);
    EXPECT_FALSE(Slot("flag").visible) << "setup visibility";
    EXPECT_EQ(Slot("torso").color, RigColor{});

    // An unknown animation name gives the same setup pose.
    RigPose byName;
    byName.Compute(rig, "no such animation", 0.5f);
    EXPECT_FLOAT_EQ(byName.Bones()[2].tx, pose.Bones()[2].tx);
    EXPECT_FLOAT_EQ(byName.Bones()[2].ty, pose.Bones()[2].ty);
}

TEST_F(RigPoseTest, RotationInterpolatesAndHoldsOutsideItsKeys) {
    struct Case {
        float time;
        float degrees;
    };
    const Case cases[] = {{0, 0},     {0.2f, 0},  {0.3f, 22.5f}, {0.4f, 45},
                          {0.6f, 90}, {0.9f, 90}, {5, 90},       {-1, 0}};
    for (const Case& c : cases) {
        pose.Compute(rig, "turn", c.time);
        EXPECT_NEAR(BoneRotation("body"), c.degrees, 1e-3) << "at " << c.time;
    }
}

TEST_F(RigPoseTest, ChildBonesFollowTheirParent) {
    // With the body turned a quarter counter-clockwise, the arm's offset (20, 30) turns to (-30, 20).
    pose.Compute(rig, "turn", 0.6f);
    EXPECT_NEAR(BoneOrigin("arm").x, -30, 1e-4);
    EXPECT_NEAR(BoneOrigin("arm").y, 40 + 20, 1e-4);
    EXPECT_NEAR(BoneRotation("arm"), 100, 1e-3);
    // The hand part rides along: it hangs 10 below the arm, the arm now pointing 100 degrees round.
    auto hand = Slot("hand").world.Apply(0, 0);
    const float r = 100 * 3.14159265f / 180;
    EXPECT_NEAR(hand.x, -30 + 10 * std::sin(r), 1e-3);
    EXPECT_NEAR(hand.y, 60 - 10 * std::cos(r), 1e-3);
    // A part on the root bone does not move.
    EXPECT_FLOAT_EQ(Slot("flag").world.tx, 0);
    EXPECT_FLOAT_EQ(Slot("flag").world.ty, 0);
}

TEST_F(RigPoseTest, TranslateAddsAndScaleMultipliesTheSetupPose) {
    pose.Compute(rig, "bob", 0.25f);
    EXPECT_NEAR(BoneOrigin("body").x, 2, 1e-4);
    EXPECT_NEAR(BoneOrigin("body").y, 45, 1e-4);
    EXPECT_NEAR(BoneOrigin("arm").x, 22, 1e-4) << "the child moves with its parent";
    EXPECT_NEAR(BoneOrigin("arm").y, 75, 1e-4);
    // Setup scale (2, 1) times the key (0.875, 1.5) at a quarter of the way.
    const Affine2D& arm = pose.Bones()[rig.FindBone("arm")];
    EXPECT_NEAR(arm.ScaleX(), 2 * 0.875f, 1e-4);
    EXPECT_NEAR(arm.ScaleY(), 1.5f, 1e-4);

    pose.Compute(rig, "bob", 1);
    EXPECT_NEAR(BoneOrigin("body").y, 40, 1e-4) << "back to the setup position on the last key";
}

TEST_F(RigPoseTest, KeysSharingATimeMakeAJump) {
    pose.Compute(rig, "jump", 0.49f);
    EXPECT_NEAR(BoneOrigin("body").y, 40, 1e-4);
    pose.Compute(rig, "jump", 0.5f);
    EXPECT_NEAR(BoneOrigin("body").y, 60, 1e-4);
    pose.Compute(rig, "jump", 0.75f);
    EXPECT_NEAR(BoneOrigin("body").y, 60, 1e-4);
}

TEST_F(RigPoseTest, VisibilityStepsAndColourInterpolates) {
    struct Case {
        float time;
        bool visible;
    };
    // Held before the first key (true), stepped at every key, never blended.
    const Case cases[] = {{0, true},      {0.25f, true}, {0.49f, true}, {0.5f, false},
                          {0.74f, false}, {0.75f, true}, {3, true}};
    for (const Case& c : cases) {
        pose.Compute(rig, "blink", c.time);
        EXPECT_EQ(Slot("flag").visible, c.visible) << "at " << c.time;
    }
    pose.Compute(rig, "blink", 0.5f);
    EXPECT_EQ(Slot("flag").color, (RigColor{0.5f, 0.75f, 1, 0.5f}));
    EXPECT_EQ(Slot("torso").color, RigColor{}) << "parts the animation does not name keep white";
    EXPECT_TRUE(Slot("torso").visible);
}

TEST_F(RigPoseTest, PartTransformPutsThePivotOnTheSlotPoint) {
    pose.Compute(rig, nullptr, 0);
    const RigSlot& torso = rig.slots[rig.FindSlot("torso")];
    Affine2D unit = RigPose::PartTransform(torso, Slot("torso"));
    auto bottomLeft = unit.Apply(0, 0);
    auto topRight = unit.Apply(1, 1);
    EXPECT_FLOAT_EQ(bottomLeft.x, -20);
    EXPECT_FLOAT_EQ(bottomLeft.y, 20);
    EXPECT_FLOAT_EQ(topRight.x, 20);
    EXPECT_FLOAT_EQ(topRight.y, 60);

    // The hand's pivot is the middle of its top edge: the part hangs below the slot point.
    pose.Compute(rig, "turn", 0);  // arm at its setup turn of 10 degrees
    const RigSlot& hand = rig.slots[rig.FindSlot("hand")];
    Affine2D handUnit = RigPose::PartTransform(hand, Slot("hand"));
    auto pivot = handUnit.Apply(0.5f, 1);
    auto slotPoint = Slot("hand").world.Apply(0, 0);
    EXPECT_NEAR(pivot.x, slotPoint.x, 1e-4);
    EXPECT_NEAR(pivot.y, slotPoint.y, 1e-4);
    auto bottom = handUnit.Apply(0.5f, 0);
    EXPECT_LT(bottom.y, slotPoint.y - 15);
}

TEST(Affine2DTest, DecomposesMirroredTransforms) {
    Affine2D m = Affine2D::Compose(5, 6, 30, 2, -3);
    EXPECT_NEAR(m.RotationDeg(), 30, 1e-4);
    EXPECT_NEAR(m.ScaleX(), 2, 1e-5);
    EXPECT_NEAR(m.ScaleY(), -3, 1e-5);
    Affine2D parent = Affine2D::Compose(1, 0, 90);
    auto p = (parent * m).Apply(0, 0);
    EXPECT_NEAR(p.x, 1 - 6, 1e-5);
    EXPECT_NEAR(p.y, 5, 1e-5);
}

// Skeletons of one rig at the same animation frame share one pose, posed at that frame's time.
TEST_F(RigPoseTest, ACachedPoseIsSharedWithinAnAnimationFrameAndPosedAtIt) {
    RigPoseCache::Clear();
    auto shared = std::make_shared<const RigData>(rig);
    const RigAnimation* turn = rig.FindAnimation("turn");
    ASSERT_NE(turn, nullptr);
    const float frame = 1 / RigPoseCache::kFramesPerSecond;
    std::shared_ptr<const RigPose> a = RigPoseCache::Get(shared, turn, 24 * frame);
    std::shared_ptr<const RigPose> b = RigPoseCache::Get(shared, turn, 24 * frame + frame * 0.3f);
    std::shared_ptr<const RigPose> c = RigPoseCache::Get(shared, turn, 25 * frame);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a, b);  // the same frame: one pose
    EXPECT_NE(a, c);
    EXPECT_NE(a, RigPoseCache::Get(shared, nullptr, 24 * frame));  // the setup pose is its own
    EXPECT_EQ(RigPoseCache::Size(), 3u);
    pose.Compute(rig, turn, 25 * frame);
    EXPECT_NEAR(c->Bones()[rig.FindBone("body")].RotationDeg(), BoneRotation("body"), 1e-4);
    RigPoseCache::Clear();
    EXPECT_EQ(RigPoseCache::Size(), 0u);
}

}  // namespace
}  // namespace eng
