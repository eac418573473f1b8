/*
 * Puts enemies on the field and steps simulated time to watch them walk, strike, die and change
 * their drawing order. Hits go in as messages named after the skill, or as direct calls; strikes
 * and deaths come back as events, which the fixture collects through listeners of its own.
 * Positions are canvas units and speeds world units, 100 to one. Several checks rest on exact
 * timing, so the speed, the attack interval and the target line at 377 are part of their
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/framework/NodePool.h"
#include "support/BattleFixture.h"

namespace {
using EnemyPtr = std::shared_ptr<BaseEnemy>;
}

class BaseEnemyTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        TheAgent().InitPlayer();  // the wall stands at 5000
        MsgEventSystem::AddListener(BattleKeys::Event_OnEnemyDoAttack, this, "strikes",
                                    [this](float damage) { strikes.push_back(damage); });
        // The event carries a number that is added up, so a death reported twice shows as 2.
        MsgEventSystem::AddListener(BattleKeys::Event_EnemyDeath, this, "deaths",
                                    [this](int n) { deaths += n; });
    }
    std::vector<float> strikes;
    int deaths = 0;
};

TEST_F(BaseEnemyTest, AnEnemyWalksDownAtItsSpeedInWorldUnitsAndStartsTheWalkLoopOnce) {
    EnemyPtr e = Spawn({0, 1200}, 1);
    Frames(1);
    eng::Skeleton* skeleton = SkeletonOf(e);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(e->GetAnimationType(), AnimationType::Move);
    EXPECT_EQ(skeleton->CurrentAnimation(), "1");
    skeleton->SetAnimation(0, "2", true);  // were the walk set again, this would be gone
    Seconds(1);
    // 0.3 world units a second are 30 canvas units.
    EXPECT_NEAR(e->LocalPos().y, 1200 - 30 - 0.5f, 0.1f);
    EXPECT_EQ(skeleton->CurrentAnimation(), "2") << "the walk is set only when switching to it";
    EXPECT_TRUE(strikes.empty());
}

TEST_F(BaseEnemyTest, InRangeItStrikesInTheFirstFrameAndThenOnceEveryAttackInterval) {
    EnemyPtr e = Spawn({0, 377.5f}, 1);  // within Att_Range 1 of the target line
    Frames(1);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0], 10) << "the row's attack";
    EXPECT_EQ(e->GetAnimationType(), AnimationType::Attack);
    EXPECT_EQ(SkeletonOf(e)->CurrentAnimation(), "2");
    EXPECT_EQ(e->LocalPos().y, 377.5f) << "a striking enemy stands still";
    // Ends midway between two strikes, so that rounding in the frame times cannot move one in or
    // out of the count.
    Seconds(3.5f);
    EXPECT_EQ(strikes.size(), 4u) << "at 0, 1, 2 and 3 seconds";
    // Four strikes of 10 take 40 off the 5000 set up at the start.
    EXPECT_FLOAT_EQ(TheAgent().currHp, 5000 - 40) << "the controller takes every strike";
}

TEST_F(BaseEnemyTest, AWalkerStopsAtTheTargetLineAndStrikes) {
    EnemyPtr e = Spawn({0, 400}, 1);
    // From 400 to the edge of the range at 378 are 22 units, about 0.73 seconds at 30 a second.
    // The first strike falls then and the second would come at about 1.73, so 1.5 seconds hold
    // exactly one.
    Seconds(1.5f);
    EXPECT_GE(e->LocalPos().y, 376);
    EXPECT_LE(e->LocalPos().y, 378);
    EXPECT_EQ(strikes.size(), 1u);
}

TEST_F(BaseEnemyTest, TheRangeTestComparesDistancesFromTheOriginOnTheVerticalAxis) {
    struct Case {
        float y, range;
        bool inRange;
    };
    // |(|377| - |y|)| <= range, so a point as far below the origin as the line is above counts.
    const Case cases[] = {{378, 1, true},  {378.5f, 1, false}, {376, 1, true},
                          {-377, 1, true}, {1077, 700, true},  {1078, 700, false}};
    // For y = 378.5 the distance is 1.5, which is over 1; for -377 it is |377 - 377| = 0; for 1077
    // it is 700, and the bound itself still counts.
    for (const Case& c : cases) {
        EnemyPtr e = Spawn({0, c.y}, 1);
        // Set before the first frame, because an enemy in range strikes in that very frame.
        e->Attri()->Att_Range = c.range;
        strikes.clear();
        Frames(1);
        EXPECT_EQ(strikes.size(), c.inRange ? 1u : 0u)
            << testing::PrintToString(c.y) << " " << testing::PrintToString(c.range);
        // An enemy left listed would strike again during the next case and spoil its count.
        Mgr().Remove(e);
    }
}

TEST_F(BaseEnemyTest, DeathLeavesTheListHandsTheBodyBackLaterStopsListeningAndCountsOnce) {
    EnemyPtr e = Spawn({0, 1000});
    // Others may listen to the same events, so the counts are compared with those from before the
    // death.
    int hitListeners = MsgEventSystem::ListenerCount("Lei");
    int healListeners = MsgEventSystem::ListenerCount(Define::Event_DoZhiLiao);
    // Kept as a plain pointer, so that the body can still be watched after the enemy's death.
    eng::Node* body = e->Self();
    e->OnDeathHandler();
    EXPECT_FALSE(Mgr().Contains(e));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(MsgEventSystem::ListenerCount("Lei"), hitListeners - 1);
    EXPECT_EQ(MsgEventSystem::ListenerCount(Define::Event_DoZhiLiao), healListeners - 1);
    e->OnDeath(0);
    e->OnDeathHandler();
    EXPECT_EQ(deaths, 1) << "a second death changes nothing";
    // The checks at 0.4 and 0.6 seconds lie on either side of the half second.
    Seconds(0.4f);
    EXPECT_TRUE(body->ActiveSelf()) << "the body lies there for half a second";
    Seconds(0.2f);
    EXPECT_FALSE(body->ActiveSelf());
    // The pool files a body under its troop's name, and one death hands back one body.
    EXPECT_EQ(NodePool::Instance()->UnUsePool["Infantry"].size(), 1u);
}

TEST_F(BaseEnemyTest, DamageAnswersWhetherItKilledAndAKillIsTheTroopsOwnDeath) {
    EnemyPtr e = Spawn({0, 1000});
    eng::Node* body = e->Self();
    EXPECT_FALSE(e->TakeDamage(400));
    EXPECT_FLOAT_EQ(e->CurrHp(), 600);
    EXPECT_TRUE(Mgr().Contains(e));
    // 1000 less 400 leaves 600, so this hit lands on 0 exactly and not below it.
    EXPECT_TRUE(e->TakeDamage(600)) << "exactly 0 hit points is a kill";
    EXPECT_FALSE(Mgr().Contains(e));
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(e->TakeDamage(10)) << "still dead";
    EXPECT_EQ(deaths, 1) << "and counted once";
    Seconds(0.4f);
    EXPECT_TRUE(body->ActiveSelf()) << "the troop's own death leaves the body for half a second";
    Seconds(0.2f);
    EXPECT_FALSE(body->ActiveSelf());
}

TEST_F(BaseEnemyTest, OnlyTheOwnerOfTheStruckNodeReactsAndOnlyWhileItsNodeExists) {
    EnemyPtr a = Spawn({0, 1000});
    EnemyPtr b = Spawn({100, 1000});
    Hit(a, SkillType::PuGong, 100);
    EXPECT_FLOAT_EQ(a->CurrHp(), 900);
    EXPECT_FLOAT_EQ(b->CurrHp(), 1000);
    // Taken before the node goes, so that a hit can still be sent for it; the empty reference must
    // not be matched to the enemy that lost its node.
    eng::NodeRef gone = b->SelfRef();
    b->Self()->Destroy();
    Frames(1);
    MsgEventSystem::Dispatch("PuGong", gone, 100.0f);
    EXPECT_FLOAT_EQ(b->CurrHp(), 1000);
    Frames(5);  // a listed enemy without a node does nothing in its step
    EXPECT_TRUE(Mgr().Contains(b));
}

TEST_F(BaseEnemyTest, AFasterWalkerThatPassesAnEnemyInFrontIsDrawnOverIt) {
    struct Case {
        float side;
        bool swaps;
    };
    // The sideways distance counts without its sign, so -79 is near enough, while 80 is already
    // too far.
    for (const Case& c : {Case{50, true}, Case{80, false}, Case{-79, true}}) {
        SCOPED_TRACE(c.side);
        EnemyPtr lower = Spawn({0, 800});
        EnemyPtr upper = Spawn({c.side, 900});  // set up later: the earlier sibling
        upper->onReset();                       // looks again from where it now stands
        ASSERT_LT(upper->Self()->SiblingIndex(), lower->Self()->SiblingIndex());
        EXPECT_EQ(upper->FrontEnemyList().size(), c.swaps ? 1u : 0u);
        // At 2 world units a second the upper one goes from 900 to about 700 while the lower goes
        // from 800 to about 770, so it has passed within the second.
        upper->SetRunSpeed(2);
        Seconds(1);
        ASSERT_LT(upper->LocalPos().y, lower->LocalPos().y);
        // A higher sibling index is drawn later and therefore on top; a walker too far to the side
        // keeps its place.
        EXPECT_EQ(upper->Self()->SiblingIndex() > lower->Self()->SiblingIndex(), c.swaps);
        // The two change roles: the one that has passed now stands in the front list of the one it
        // left behind.
        ASSERT_EQ(lower->FrontEnemyList().size(), c.swaps ? 1u : 0u);
        if (c.swaps) {
            EXPECT_EQ(lower->FrontEnemyList()[0].get(), upper.get());
        }
        EXPECT_TRUE(upper->FrontEnemyList().empty());
        Mgr().Reset();
        // The target line hangs under the same root and is spared, because the walkers of the next
        // case still need it.
        for (const auto& child : EnemyRoot()->Children())
            if (child.get() != Logic()->targetLine.get()) child->Destroy();
        Frames(1);
    }
}

TEST_F(BaseEnemyTest, TheFrontListHoldsOnlyEnemiesStrictlyLowerAndLessThan80ToTheSide) {
    EnemyPtr me = Spawn({0, 900});
    EnemyPtr lowNear = Spawn({79, 899});
    EnemyPtr lowAt80 = Spawn({-80, 500});
    EnemyPtr level = Spawn({10, 900});
    EnemyPtr higher = Spawn({0, 950});
    // The others were set up after this one, so it has to look again. Of the four only lowNear
    // stays: it is 1 lower and 79 to the side, while the rest are at exactly 80, at the same
    // height, or above.
    me->onReset();
    ASSERT_EQ(me->FrontEnemyList().size(), 1u);
    EXPECT_EQ(me->FrontEnemyList()[0].get(), lowNear.get());
    (void)lowAt80;
    (void)level;
    (void)higher;
}
