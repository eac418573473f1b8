/*
 * Runs each troop type against the wall line at 377 and checks what it does and when. Strikes
 * arrive with their time and damage, so a cadence is the difference between neighbouring entries,
 * while a drummer's beats are timed through its heal events. Tests with several cases empty the
 * enemy list and the enemy root between them, because enemies, arrows or strikes left over would
 * count in the next case. The last two tests leave the battle aside and check how troops are
 * created and pooled.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/battle/ClassPoolMgr.h"
#include "game/enemies/Archers.h"
#include "game/enemies/Arrow.h"
#include "game/enemies/Artillery.h"
#include "game/enemies/Ballista.h"
#include "game/enemies/Cavalry.h"
#include "game/enemies/Drumming.h"
#include "game/enemies/Hypaspist.h"
#include "game/enemies/Infantry.h"
#include "game/enemies/Leader.h"
#include "support/TroopFixture.h"

namespace {
using T = CharactorType;
// The cadences count whole frames: an event may come one frame late.
constexpr double kFrame = 1.5 / 60;
}  // namespace

// How each troop type walks, attacks and is made: the shooters' range and cadence, the bomber's
// fuse, the drum beat, the leader's slow beat, the bare shield bearer's animations, the horseman
// in the draw order, and the class pools.
class TroopBehaviourTest : public TroopFixture {
protected:
    // Runs frame by frame until `done` holds, at most `limit` seconds; the time it took.
    template <class F>
    double RunUntil(F done, float limit) {
        // The condition is tested before the first frame, so one that already holds costs no time.
        // Running into the limit records a failure but still returns, and the calling test goes
        // on.
        double start = eng::Time::time;
        while (!done() && eng::Time::time - start < limit)
            Frames(1);
        EXPECT_TRUE(done()) << "not within " << limit << " s";
        return eng::Time::time - start;
    }
    // Heal events addressed to `e`'s own node, with the time each came.
    void CountHealsOf(const EnemyPtr& e) {
        // A beat addresses several nodes, so only the event for `e` itself is noted. For a drummer
        // that makes one entry per beat, even when nobody else is near. The reference is copied
        // into the listener, which therefore does not depend on this local.
        eng::NodeRef own = e->SelfRef();
        MsgEventSystem::AddListener(Define::Event_DoZhiLiao, this, "heals",
                                    [this, own](const eng::NodeRef& at, float) {
                                        if (at == own) healTimes.push_back(eng::Time::time);
                                    });
    }
    std::vector<double> healTimes;
};

TEST_F(TroopBehaviourTest, AShooterStopsAtItsRangeShootsAtOnceAndTheWallLosesOnlyWhenEachArrowLands) {
    struct Case {
        T troop;
        float range, interval;
    };
    for (const Case& c : {Case{CharactorType::Archers, 700, 2}, Case{CharactorType::Ballista, 800, 3}}) {
        SCOPED_TRACE(std::string(NameOf(c.troop)));
        strikes.clear();
        // Starting 10 units beyond its range makes the shooter walk a little first, so the stop is
        // tested as well as the shot.
        EnemyPtr e = Troop(c.troop, {0, 377 + c.range + 10}, 1000, 30);
        RunUntil([&] { return e->GetAnimationType() == AnimationType::Attack; }, 5);
        double shot = eng::Time::time;
        float stop = e->LocalPos().y;
        EXPECT_NEAR(stop, 377 + c.range, 1) << "it stops as the line comes within range";
        EXPECT_EQ(SkeletonOf(e)->CurrentAnimation(), "2");
        EXPECT_TRUE(strikes.empty()) << "the shooter itself sends nothing to the wall";
        eng::Node& arrow = Need(EnemyRoot()->FindChild("arrow(Clone)"), "an arrow");
        EXPECT_TRUE(Need(arrow.GetComponent<Arrow>()).IsFlying());
        EXPECT_NEAR(arrow.LocalPosition().y, stop, 11) << "loosed from where the shooter stands";

        // Read after the first shot but before its arrow lands, so all three hits fall into the
        // difference: 3 * 30 = 90.
        float wall = TheAgent().currHp;
        // Long enough for three arrows and too short for a fourth. The archer's land about 0.7,
        // 2.7 and 4.7 seconds after the first shot, within 5 seconds; the ballista's at 0.8, 3.8
        // and 6.8, within 7.
        Seconds(2 * c.interval + 1);
        ASSERT_EQ(strikes.size(), 3u);
        const double flight = c.range / 1000;  // 10 world units a second
        EXPECT_NEAR(strikes[0].time - shot, flight, kFrame);
        for (size_t i = 1; i < strikes.size(); ++i)
            EXPECT_NEAR(strikes[i].time - strikes[i - 1].time, c.interval, kFrame);
        for (const Strike& s : strikes)
            EXPECT_FLOAT_EQ(s.damage, 30);
        EXPECT_FLOAT_EQ(TheAgent().currHp, wall - 90);
        EXPECT_FLOAT_EQ(e->LocalPos().y, stop) << "a shooter in range stands";
        Mgr().Reset();
        // Arrows hang under the enemy root, not in the enemy list, so the root is cleared too; an
        // old one could be taken for the next shooter's arrow.
        TheAgent().ClearEnemyRoot();
        Frames(1);
    }
}

TEST_F(TroopBehaviourTest, ABomberOnTheWallLineWaitsOneSecondThenBlowsUpOnceAndCountsAsAKill) {
    EnemyPtr bomber = Troop(CharactorType::Artillery, {0, 420}, 100, 150);
    RunUntil([&] { return bomber->LocalPos().y <= 377; }, 1);
    float y = bomber->LocalPos().y;
    int kills = TheAgent().killCount;
    // The fuse runs from the moment the line is reached. The waits end at 0.95 and 1.05 seconds,
    // so the blast must fall between them.
    Seconds(0.95f);
    EXPECT_TRUE(strikes.empty());
    EXPECT_EQ(bomber->LocalPos().y, y) << "it stands on the line";
    EXPECT_TRUE(Mgr().Contains(bomber));
    Seconds(0.1f);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_FLOAT_EQ(strikes[0].damage, 150);
    EXPECT_FALSE(Mgr().Contains(bomber));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(TheAgent().killCount, kills + 1);
    // The bomber has left the list, but its body stays for half a second like any other, which
    // gives the blast a place to show.
    eng::Node* body = bomber->Self();
    EXPECT_EQ(CountActive(body, "boom"), 1) << "the blast shows on the bomber";
    EXPECT_EQ(SkeletonOf(bomber)->CurrentAnimation(), "1") << "no attack animation";
    // Together with the wait before it, this passes the half second for which the body lies there.
    Seconds(0.55f);
    EXPECT_FALSE(body->ActiveSelf());
    // With the body put away, no second blast may follow.
    Seconds(2);
    EXPECT_EQ(strikes.size(), 1u);
}

TEST_F(TroopBehaviourTest, ABomberKilledDuringItsFuseNeverBlowsUp) {
    EnemyPtr bomber = Troop(CharactorType::Artillery, {0, 420}, 100, 150);
    RunUntil([&] { return bomber->LocalPos().y <= 377; }, 1);
    Seconds(0.5f);
    // 150 is more than the bomber's 100 hit points, so it dies halfway through the fuse. The two
    // seconds after that run well past the moment it would have gone off.
    Hit(bomber, SkillType::PuGong, 150);
    EXPECT_FALSE(Mgr().Contains(bomber));
    Seconds(2);
    EXPECT_TRUE(strikes.empty());
    EXPECT_EQ(deaths, 1);
}

TEST_F(TroopBehaviourTest, ADrumBeatHealsAtMostFourWithin50AndTheDrummerTakesAPlaceWhenListedEarly) {
    struct Case {
        bool drummerFirst;
        int healed;
    };
    // A beat has four places, given out in list order. A drummer listed first uses one itself,
    // which leaves three for the soldiers; listed last, it finds all four taken.
    for (const Case& c : {Case{true, 3}, Case{false, 4}}) {
        SCOPED_TRACE(c.drummerFirst ? "the drummer listed first" : "the drummer listed last");
        std::vector<EnemyPtr> soldiers;
        EnemyPtr drummer;
        // Everyone stands in range of the line: the soldiers strike, the drummer beats at once.
        if (c.drummerFirst) drummer = Troop(CharactorType::Drumming, {0, 400}, 100, 20);
        for (float x : {-20.0f, -10.0f, 10.0f, 20.0f})
            soldiers.push_back(Troop(CharactorType::Infantry, {x, 377.5f}));
        if (!c.drummerFirst) drummer = Troop(CharactorType::Drumming, {0, 400}, 100, 20);
        EnemyPtr farAway = Troop(CharactorType::Infantry, {60, 377.5f});
        // Texts already waiting are taken away first, so the check below sees those of this beat
        // alone.
        TakeHuds();
        Frames(1);
        // The soldiers were added from left to right, so the one without a heal is the last, at x
        // = 20. The heal takes them from 1000 to 1020: it is not held at the hit points they
        // started with.
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(soldiers[static_cast<size_t>(i)]->CurrHp(), i < c.healed ? 1020 : 1000) << i;
        EXPECT_FLOAT_EQ(farAway->CurrHp(), 1000);
        EXPECT_FLOAT_EQ(drummer->CurrHp(), 100) << "no drum heals the drummer";
        // One text appears for each healed soldier. The drummer's own place brings neither hit
        // points nor a text.
        EXPECT_EQ(TakeHudTexts(), std::vector<std::string>(static_cast<size_t>(c.healed), "治疗20"));
        EXPECT_EQ(CountActive(drummer->Self(), "qiaogu"), 1) << "the beat shows on the drum";
        // The beat's effect is gone again after about a second, long before the next beat.
        Seconds(1.05f);
        EXPECT_EQ(CountActive(drummer->Self(), "qiaogu"), 0);
        Mgr().Reset();
        TheAgent().ClearEnemyRoot();
        Frames(1);
    }
}

TEST_F(TroopBehaviourTest, AStandingDrummerBeatsEveryThreeSecondsAndHealsAgainOnceTheLockHasRunOut) {
    EnemyPtr drummer = Troop(CharactorType::Drumming, {0, 400}, 100, 20);
    EnemyPtr a = Troop(CharactorType::Infantry, {-20, 377.5f});
    EnemyPtr b = Troop(CharactorType::Infantry, {20, 377.5f});
    // The drummer's own heal event serves as the clock of the beat, although its hit points do not
    // change.
    CountHealsOf(drummer);
    double start = eng::Time::time;
    Frames(1);
    EXPECT_FLOAT_EQ(a->CurrHp(), 1020);
    EXPECT_FLOAT_EQ(b->CurrHp(), 1020);
    // Beats fall at 0, 3 and 6 seconds, and the wait ends shortly after the third. Each one
    // reaches both soldiers, so the lock on repeated heals has to end within the three seconds:
    // 1000 + 3 * 20 = 1060.
    Seconds(6.2f);
    ASSERT_EQ(healTimes.size(), 3u);
    EXPECT_NEAR(healTimes[0] - start, 0, 0.02);
    for (size_t i = 1; i < healTimes.size(); ++i)
        EXPECT_NEAR(healTimes[i] - healTimes[i - 1], 3, kFrame);
    EXPECT_FLOAT_EQ(a->CurrHp(), 1060);
    EXPECT_FLOAT_EQ(b->CurrHp(), 1060);
    // The loop below would pass on an empty list, so at least one strike is required first.
    EXPECT_TRUE(strikes.size() > 0) << "the soldiers strike";
    for (const Strike& s : strikes)
        EXPECT_FLOAT_EQ(s.damage, 20) << "only the soldiers' strikes: the drummer never attacks";
}

TEST_F(TroopBehaviourTest, AWalkingDrummerBeatsEveryThreeSecondsWithoutStopping) {
    EnemyPtr drummer = Troop(CharactorType::Drumming, {0, 1300}, 100, 20);
    CountHealsOf(drummer);
    double start = eng::Time::time;
    Frames(1);
    EXPECT_EQ(SkeletonOf(drummer)->CurrentAnimation(), "1");
    // On the move the first beat comes after a full interval, not at once as it does when standing
    // in range. The 9.2 seconds hold the beats at 3, 6 and 9 and leave the drummer at about 932,
    // still far from the line.
    Seconds(9.2f);
    ASSERT_EQ(healTimes.size(), 3u);
    EXPECT_NEAR(healTimes[0] - start, 3, kFrame);
    for (size_t i = 1; i < healTimes.size(); ++i)
        EXPECT_NEAR(healTimes[i] - healTimes[i - 1], 3, kFrame);
    // 0.4 world units a second are 40 canvas units.
    EXPECT_NEAR(drummer->LocalPos().y, 1300 - 40 * 9.2f, 1.5f) << "it walks on while it beats";
    EXPECT_EQ(SkeletonOf(drummer)->CurrentAnimation(), "1") << "the walk loops on";
    EXPECT_TRUE(strikes.empty());
}

TEST_F(TroopBehaviourTest, ALeaderOnTheLineStrikesFirstAfterOneAndAHalfSecondsThenAtThatBeat) {
    EnemyPtr leader = Troop(CharactorType::Leader, {0, 377.5f}, 10000, 100);
    double start = eng::Time::time;
    // The leader stands within range from the start, yet nothing happens for the first beat and
    // the walk animation stays on until the strike.
    Seconds(1.45f);
    EXPECT_TRUE(strikes.empty());
    EXPECT_EQ(SkeletonOf(leader)->CurrentAnimation(), "1");
    // This brings the total to 4.55 seconds, just past the strikes at 1.5, 3 and 4.5.
    Seconds(3.1f);
    ASSERT_EQ(strikes.size(), 3u);
    EXPECT_NEAR(strikes[0].time - start, 1.5, kFrame);
    for (size_t i = 1; i < strikes.size(); ++i)
        EXPECT_NEAR(strikes[i].time - strikes[i - 1].time, 1.5, kFrame);
    for (const Strike& s : strikes)
        EXPECT_FLOAT_EQ(s.damage, 100);
    EXPECT_EQ(leader->GetAnimationType(), AnimationType::Attack);
    EXPECT_EQ(SkeletonOf(leader)->CurrentAnimation(), "2");
}

TEST_F(TroopBehaviourTest, ABareShieldBearerWalksWith3AndStrikesWith4) {
    struct Case {
        bool shield;
        const char* walk;
        const char* strike;
    };
    for (const Case& c : {Case{true, "1", "2"}, Case{false, "3", "4"}}) {
        SCOPED_TRACE(c.shield ? "with its shield" : "without");
        // 13 units above the line leave time to see the walk before the strike begins.
        EnemyPtr e = Troop(CharactorType::Hypaspist, {0, 390});
        auto& bearer = dynamic_cast<Hypaspist&>(*e);
        // The shield is taken away before the first frame, so the bearer starts its very first
        // walk without it.
        if (!c.shield) bearer.shieldHp = 0;
        Seconds(0.1f);
        EXPECT_EQ(SkeletonOf(e)->CurrentAnimation(), c.walk);
        RunUntil([&] { return !strikes.empty(); }, 1);
        EXPECT_EQ(SkeletonOf(e)->CurrentAnimation(), c.strike);
        // Without this the next case's wait for a strike would end at once on the old entry.
        strikes.clear();
        Mgr().Reset();
        TheAgent().ClearEnemyRoot();
        Frames(1);
    }
}

TEST_F(TroopBehaviourTest, AShieldBrokenAtTheWallSwitchesToTheBareStrikeAtOnce) {
    EnemyPtr e = Troop(CharactorType::Hypaspist, {0, 377.5f}, 100);
    Frames(1);
    ASSERT_EQ(SkeletonOf(e)->CurrentAnimation(), "2");
    // The single hit breaks the shield and also takes its full 80 from the hit points, 100 - 80 =
    // 20. No frame runs before the check, so the animation has to change while the hit is being
    // handled.
    Hit(e, SkillType::PuGong, 80);
    EXPECT_EQ(SkeletonOf(e)->CurrentAnimation(), "4");
    EXPECT_FLOAT_EQ(e->CurrHp(), 20);
}

TEST_F(TroopBehaviourTest, AHorsemanNeverMovesItselfInTheDrawOrderButOthersStillPassIt) {
    // The horseman, faster, passes a soldier: the order stays.
    EnemyPtr soldier = Troop(CharactorType::Infantry, {0, 800});
    EnemyPtr horseman = Troop(CharactorType::Cavalry, {30, 900});
    // The horseman fills its list of those in front like any walker, so an unchanged order below
    // cannot come from an empty list.
    ASSERT_EQ(horseman->FrontEnemyList().size(), 1u) << "it still notes who stands in front";
    int horse = horseman->Self()->SiblingIndex();
    int foot = soldier->Self()->SiblingIndex();
    ASSERT_LT(horse, foot);
    Seconds(6);
    // Makes sure the overtaking really took place; without it the unchanged indices would prove
    // nothing.
    ASSERT_LT(horseman->LocalPos().y, soldier->LocalPos().y);
    EXPECT_EQ(horseman->Self()->SiblingIndex(), horse);
    EXPECT_EQ(soldier->Self()->SiblingIndex(), foot);
    Mgr().Reset();
    TheAgent().ClearEnemyRoot();
    Frames(1);

    // A faster soldier passes the horseman: they swap.
    horseman = Troop(CharactorType::Cavalry, {0, 800});
    soldier = Troop(CharactorType::Infantry, {30, 900});
    // 2 world units a second carry the soldier from 900 to about 700 in the second that follows,
    // past the horseman.
    soldier->SetRunSpeed(2);
    foot = soldier->Self()->SiblingIndex();
    horse = horseman->Self()->SiblingIndex();
    ASSERT_LT(foot, horse);
    Seconds(1);
    ASSERT_LT(soldier->LocalPos().y, horseman->LocalPos().y);
    // The two exchange their exact places, each taking the index the other had, so the rest of the
    // order is undisturbed.
    EXPECT_EQ(soldier->Self()->SiblingIndex(), horse);
    EXPECT_EQ(horseman->Self()->SiblingIndex(), foot);
    // The horseman's list is updated although it did not start the swap: the soldier is now in
    // front of it.
    ASSERT_EQ(horseman->FrontEnemyList().size(), 1u);
    EXPECT_EQ(horseman->FrontEnemyList()[0].get(), soldier.get());
}

TEST_F(TroopBehaviourTest, EveryTroopTypeComesFromItsTemplateAsItsOwnClassWithItsOwnRig) {
    struct Case {
        T troop;
        const std::type_info& cls;
    };
    const Case cases[] = {
        {CharactorType::Infantry, typeid(Infantry)}, {CharactorType::Hypaspist, typeid(Hypaspist)},
        {CharactorType::Archers, typeid(Archers)},   {CharactorType::Ballista, typeid(Ballista)},
        {CharactorType::Cavalry, typeid(Cavalry)},   {CharactorType::Artillery, typeid(Artillery)},
        {CharactorType::Drumming, typeid(Drumming)}, {CharactorType::Leader, typeid(Leader)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.troop)));
        std::string name(NameOf(c.troop));
        SetUpFactory().CreateEnemy(c.troop, 1, name, &TheAgent());
        // The body comes from an asset, so outstanding loads are completed before the new enemy is
        // looked up at the end of the list.
        eng::AssetSystem::Instance().CompleteAll();
        ASSERT_FALSE(Mgr().GetList().empty());
        const EnemyPtr& e = Mgr().GetList().back();
        // typeid gives the real class only for an object of a polymorphic type, not for the shared
        // pointer, hence the reference to the enemy itself.
        const BaseEnemy& enemy = *e;
        EXPECT_TRUE(typeid(enemy) == c.cls);
        EXPECT_EQ(Need(e->Self()).Name(), name + "(Clone)");
        EXPECT_EQ(Need(SkeletonOf(e)).RigName(), name);
        // Every troop's rig needs "1" for walking and "2" for attacking, even if a type such as
        // the bomber keeps to its walk.
        EXPECT_TRUE(Need(SkeletonOf(e)).FindAnimation("1"));
        EXPECT_TRUE(Need(SkeletonOf(e)).FindAnimation("2"));
        EnemyView* bar = BarOf(e);
        EXPECT_EQ(bar != nullptr, c.troop == CharactorType::Leader) << "only the leader carries a bar";
        if (bar) {
            EXPECT_FLOAT_EQ(bar->Hp(), 1000) << "row 1's 100 hit points, ten times";
            EXPECT_FLOAT_EQ(Need(bar->blood.get()).FillAmount(), 1);
        }
    }
}

TEST_F(TroopBehaviourTest, EachTroopClassHasItsPoolAndGoesBackOnlyIntoItsOwn) {
    ClassPoolMgr& pools = ClassPoolMgr::Instance();
    struct Case {
        T troop;
        std::function<size_t()> count;
        // How many objects the pool holds before anything is taken from it.
        int made;
    };
    const Case cases[] = {
        {CharactorType::Infantry, [&] { return pools.InfantryPool->Count(); }, 20},
        {CharactorType::Cavalry, [&] { return pools.CavalryPool->Count(); }, 20},
        {CharactorType::Hypaspist, [&] { return pools.HypaspistPool->Count(); }, 20},
        {CharactorType::Leader, [&] { return pools.LeaderPool->Count(); }, 5},
        {CharactorType::Artillery, [&] { return pools.ArtilleryPool->Count(); }, 10},
        {CharactorType::Archers, [&] { return pools.ArchersPool->Count(); }, 20},
        {CharactorType::Drumming, [&] { return pools.DrummingPool->Count(); }, 10},
        {CharactorType::Ballista, [&] { return pools.BallistaPool->Count(); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.troop)));
        // This holds in every round because the earlier ones touched only the pools of their own
        // types.
        ASSERT_EQ(c.count(), static_cast<size_t>(c.made));
        EnemyPtr a = pools.SpawnEnemy(c.troop);
        ASSERT_TRUE(a);
        // The factory draws on the same pool as the direct call, so the two spawns together lower
        // the count by two.
        EnemyPtr b = CharacterFactory().CreatCharacter(c.troop);
        EXPECT_NE(a, b) << "every spawn is a new object";
        EXPECT_EQ(c.count(), static_cast<size_t>(c.made - 2));
        // Counted after both spawns, so the return is judged alone. Giving back one infantryman
        // takes its pool from 18 to 19, and the other seven must not move.
        std::vector<size_t> others;
        for (const Case& o : cases)
            others.push_back(o.count());
        pools.RecycleEnemy(a);
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(cases[i].count(), others[i] + (cases[i].troop == c.troop ? 1 : 0))
                << NameOf(cases[i].troop);
    }
    EXPECT_EQ(pools.SkillDataPool->MaxCount(), 30);
    // Types without a troop class give a null pointer, which callers have to expect.
    for (T none : {CharactorType::Balloon, CharactorType::Tunnel, CharactorType::Ancient})
        EXPECT_FALSE(CharacterFactory().CreatCharacter(none));
}
