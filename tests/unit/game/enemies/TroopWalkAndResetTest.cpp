/*
 * Places troops through the fixture, lets frames run and compares sibling order, tint, animation
 * speed and animation type for each type MarchingTroops() returns. Both tests loop over the types
 * inside one scene, so each pass ends by clearing the field; otherwise troops of one type would
 * still stand there when the next is measured.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Skeleton.h"
#include "support/TroopFixture.h"

// What every troop type's walking step and reset share, and where a type departs from them.
class TroopWalkAndResetTest : public TroopFixture {
protected:
    void ClearField() {
        Mgr().Reset();
        TheAgent().ClearEnemyRoot();
        Frames(1);
    }
};

TEST_F(TroopWalkAndResetTest, EveryTroopButTheHorsemanDrawsItselfOverThoseItWalksPast) {
    for (CharactorType type : MarchingTroops()) {
        if (type == CharactorType::Cavalry) continue;  // it keeps its place (its own test)
        SCOPED_TRACE(std::string(NameOf(type)));
        EnemyPtr front = Troop(CharactorType::Infantry, {0, 1250});
        front->SetRunSpeed(0.01f);
        EnemyPtr walker = Troop(type, {30, 1300});
        // Walking lowers y, so the walker at 1300 starts 50 units behind the front troop at 1250.
        // Speed 2 against 0.01 carries it past within the half second.
        walker->SetRunSpeed(2);
        ASSERT_EQ(walker->FrontEnemyList().size(), 1u);
        int behind = walker->Self()->SiblingIndex();
        int ahead = front->Self()->SiblingIndex();
        ASSERT_LT(behind, ahead);
        Seconds(0.5f);
        ASSERT_LT(walker->LocalPos().y, front->LocalPos().y) << "it walked past";
        EXPECT_EQ(walker->Self()->SiblingIndex(), ahead);
        EXPECT_EQ(front->Self()->SiblingIndex(), behind);
        ClearField();
    }
}

TEST_F(TroopWalkAndResetTest, AResetTintsWhiteAndOnlyTheDrummerLeavesTheAnimationSpeedAndStandsReadyToWalk) {
    for (CharactorType type : MarchingTroops()) {
        SCOPED_TRACE(std::string(NameOf(type)));
        const bool drummer = type == CharactorType::Drumming;
        EnemyPtr e = Troop(type, {0, 1300});
        eng::Skeleton& skeleton = Need(SkeletonOf(e));
        skeleton.color = {0.5f, 0.5f, 0.5f, 1};
        // The grey tint and 0.2 differ from what a reset writes, so a field that is skipped shows
        // up.
        skeleton.timeScale = 0.2f;
        AnimationType before = e->GetAnimationType();
        e->onReset();
        EXPECT_EQ(skeleton.color, eng::Color::White());
        EXPECT_FLOAT_EQ(skeleton.timeScale, drummer ? 0.2f : 1);
        EXPECT_EQ(e->GetAnimationType(), drummer ? AnimationType::Move : before);
        ClearField();
    }
}
