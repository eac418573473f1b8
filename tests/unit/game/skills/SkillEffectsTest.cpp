/*
 * Launches a bullet, a stone or a whirlwind at placed soldiers and checks who is struck, how hard,
 * and when the effect goes back to the pool. A test takes the node from the pool by its template
 * key, gives the mover its targets through Init, runs frames and reads the hits from the log.
 * TakeHits empties the log as it reads, so a second call returns just the later hits. Loops that
 * try several cases in one scene clear the battle between them, so that soldiers and effects of
 * one case do not meet the next.
 */
#include <gtest/gtest.h>

#include "engine/anim/FrameAnimation.h"
#include "game/skills/Bullet.h"
#include "game/skills/EffectMove.h"
#include "game/skills/SpiralMotion.h"
#include "support/SkillFixture.h"

// The moving effects launched by hand from the shipped templates, at soldiers of 1000 hit points
// who stand where they are put.
class SkillEffectsTest : public SkillFixture {
protected:
    // The mover on the returned node has no targets until Init is called. An unknown key makes
    // at() throw instead of passing on a null template.
    eng::Node* Make(const std::string& key, eng::Node* parent) {
        return Need(NodePool::Instance(), "NodePool")
            .CreateObject(key, ResMgr::Instance().AllNodeDic.at(key), parent);
    }
    // A bullet fired straight up from the arrow root.
    Bullet& FireUp(const std::vector<EnemyPtr>& targets, int maxPeople, float att = 100) {
        eng::Node* node = Make("bullet", ArrowRoot());
        // Books the end of the flight at 1.5 s. A bullet that reaches its hit limit goes back
        // sooner, so a test that wants to see the difference must look before then.
        NodePool::Instance()->CollectObject(node, 1.5f);
        Bullet& bullet = Need(node->GetComponent<Bullet>(), "Bullet");
        bullet.Init(targets, maxPeople, att);
        return bullet;
    }
    // Sets just the type, the hit limit and the attack; the other fields keep the defaults of
    // SkillData.
    std::shared_ptr<SkillData> Record(SkillType type, int maxpeople, float att = 50) {
        auto d = std::make_shared<SkillData>();
        d->type = ToInt(type);
        d->maxpeople = maxpeople;
        d->att = att;
        return d;
    }
};

TEST_F(SkillEffectsTest, ABulletStrikesItsFirstEnemyInFullAndEveryLaterOneForHalfUpToItsLimit) {
    struct Case {
        int maxPeople;
        int hits;
        bool handsItselfBack;
    };
    // With limits 1 and 2 the bullet hands itself back on its last permitted hit. With 3 it
    // strikes three times but stays out, which fits a count that stops at 2 and so does not reach
    // 3.
    for (const Case& c : {Case{1, 1, true}, Case{2, 2, true}, Case{3, 3, false}}) {
        SCOPED_TRACE(c.maxPeople);
        // Three soldiers on the line, close enough that one frame after a hit the bullet already
        // reaches the next.
        std::vector<EnemyPtr> line = {Place({0, 500}), Place({0, 512}), Place({0, 524})};
        Bullet& bullet = FireUp(line, c.maxPeople);
        eng::Node* node = bullet.GetNode();
        // One roll of att to att + 20 serves the whole flight: a bullet rolled at 110 strikes for
        // 110, then 55 and 55.
        float damage = bullet.damage;
        EXPECT_GE(damage, 100);
        EXPECT_LE(damage, 120);
        // Half a second is well inside the 1.5 s booked by FireUp, so a node that is inactive
        // afterwards was handed back by the bullet itself.
        Seconds(0.5f);
        std::vector<SkillEventLog::HitEvent> hits = log->TakeHits();
        ASSERT_EQ(static_cast<int>(hits.size()), c.hits);
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].element, SkillType::PuGong);
            EXPECT_EQ(hits[i].node, line[i]->SelfRef());
            EXPECT_FLOAT_EQ(hits[i].damage, i == 0 ? damage : damage / 2);
        }
        EXPECT_EQ(bullet.count, std::min(c.hits, 2)) << "the count stops at 2";
        EXPECT_EQ(!node->ActiveSelf(), c.handsItselfBack);
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
        Frames(1);
    }
}

TEST_F(SkillEffectsTest, ABulletThatTouchesThreeEnemiesInOneFrameSendsFullHalfAndHalfAndFliesOn) {
    std::vector<EnemyPtr> crowd = {Place({-20, 520}), Place({0, 525}), Place({20, 520})};
    Bullet& bullet = FireUp(crowd, 3);
    eng::Node* node = bullet.GetNode();
    Frames(16);  // to about y 517
    std::vector<SkillEventLog::HitEvent> hits = log->TakeHits();
    ASSERT_EQ(hits.size(), 3u);
    // The log keeps the hits in order, so if the first and third share a frame, the second does
    // too.
    EXPECT_EQ(hits[0].frame, hits[2].frame);
    EXPECT_FLOAT_EQ(hits[0].damage, bullet.damage);
    EXPECT_FLOAT_EQ(hits[1].damage, bullet.damage / 2);
    EXPECT_FLOAT_EQ(hits[2].damage, bullet.damage / 2);
    // A spark on each, on its node, for half a second.
    for (const EnemyPtr& e : crowd) {
        std::vector<eng::Node*> sparks = Shown(e->Self(), "hit");
        ASSERT_EQ(sparks.size(), 1u);
        EXPECT_EQ(sparks[0]->LocalPosition(), (eng::Vec3{10, -25, 0}));
    }
    // A hand-back with no delay takes effect one frame later, so two frames are enough to show
    // that none was started by the hits.
    Frames(2);
    EXPECT_TRUE(node->ActiveSelf()) << "not handed back early";
    EXPECT_FALSE(bullet.HandedBack());
    Seconds(0.5f);
    for (const EnemyPtr& e : crowd)
        EXPECT_TRUE(Shown(e->Self(), "hit").empty());
    // By now 16 + 2 + 30 + 60 = 108 frames have run, or 1.8 s, which is past the 1.5 s booked at
    // launch.
    Seconds(1);
    EXPECT_FALSE(node->ActiveSelf()) << "its flight ends with the basic attack's hand-back";
    EXPECT_TRUE(log->TakeHits().empty());
}

// An enemy killed while the bullet was on its way still stands there for a moment: the bullet
// passes it and spends its one hit on the living one behind.
TEST_F(SkillEffectsTest, ABulletPassesAnEnemyThatDiedInFlight) {
    EnemyPtr dead = Place({0, 500});
    EnemyPtr alive = Place({0, 520});
    Bullet& bullet = FireUp({dead, alive}, 1);
    // Set after the launch, so the dead soldier is already in the bullet's target list and has to
    // be passed over at the moment of the strike.
    dead->SetCurrHp(0);
    Seconds(0.5f);
    std::vector<SkillEventLog::HitEvent> hits = log->TakeHits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node, alive->SelfRef());
    EXPECT_FLOAT_EQ(hits[0].damage, bullet.damage);
}

TEST_F(SkillEffectsTest, AReusedBulletStartsAtTheFiringPointWithNothingStruck) {
    EnemyPtr e = Place({0, 400});
    Bullet& first = FireUp({e}, 1);
    // Far short of the booked 1.5 s, so the node is idle because the bullet met its limit of one
    // hit.
    Seconds(0.3f);
    ASSERT_FALSE(first.GetNode()->ActiveSelf());
    // Spoils rotation and scale while the node is idle, so the plain values checked below must
    // come from its reuse.
    first.GetNode()->SetRotation(30);
    first.GetNode()->SetLocalScale({2, 2, 1});
    // An empty target list lets the bullet fly on without a hit and shows that nothing of the
    // first launch's list is left.
    Bullet& again = FireUp({}, 1);
    EXPECT_EQ(&again, &first) << "the pool hands the same node out";
    EXPECT_EQ(again.GetNode()->LocalPosition(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(again.GetNode()->Rotation(), 0);
    EXPECT_EQ(again.GetNode()->LocalScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(again.count, 0);
    EXPECT_TRUE(again.temp.empty());
    EXPECT_TRUE(again.Targets.empty());
    EXPECT_FALSE(again.HandedBack());
    Frames(10);
    EXPECT_GT(again.GetNode()->LocalPosition().y, 100) << "it flies again";
}

TEST_F(SkillEffectsTest, TheStoneStrikesEachCandidateOnceAndIsTakenBackAtItsLimitOrOffTheField) {
    struct Case {
        int maxpeople;
        int hits;
        float seconds;  // from x -500 at 200 canvas units a second
    };
    // The second hit at x -49; the field's end at x 800.
    for (const Case& c : {Case{2, 2, 2.3f}, Case{5, 3, 6.5f}}) {
        SCOPED_TRACE(c.maxpeople);
        std::vector<EnemyPtr> row = {Place({-200, 600}), Place({0, 610}), Place({200, 590})};
        eng::Node* node = Make("tu1", EffectRoot());
        node->SetLocalPosition({-500, 600, 0});
        EffectMove& stone = Need(node->GetComponent<EffectMove>(), "EffectMove");
        stone.Init(row, Record(SkillType::Tu, c.maxpeople, 80));
        // The two checks stand 0.1 s either side of the expected end. With limit 2 the second hit
        // at x -49 comes after 451 / 200 = 2.26 s, between 2.2 and 2.4. Three soldiers cannot fill
        // a limit of 5, so that stone goes on to x 800 after 1300 / 200 = 6.5 s, between 6.4 and
        // 6.6.
        Seconds(c.seconds - 0.1f);
        EXPECT_TRUE(node->ActiveSelf());
        Seconds(0.2f);
        EXPECT_FALSE(node->ActiveSelf());
        std::vector<SkillEventLog::HitEvent> hits = log->TakeHits();
        ASSERT_EQ(static_cast<int>(hits.size()), c.hits);
        // Every hit is rolled by itself between att, here 80, and att + 20. Later hits are not
        // halved as the bullet's are.
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].element, SkillType::Tu);
            EXPECT_EQ(hits[i].node, row[i]->SelfRef());
            EXPECT_GE(hits[i].damage, 80);
            EXPECT_LE(hits[i].damage, 100);
        }
        EXPECT_NE(hits[0].damage, hits[1].damage) << "a roll for each";
        Seconds(1);
        EXPECT_FALSE(node->ActiveSelf()) << "and it stays in the pool";
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
        Frames(1);
    }
}

TEST_F(SkillEffectsTest, AStoneWithNoCandidatesStandsStill) {
    eng::Node* node = Make("tu1", EffectRoot());
    node->SetLocalPosition({-500, 600, 0});
    // With nobody to strike, Init leaves the stone unmoved; at 200 units a second it would
    // otherwise have reached x -300 by the check.
    Need(node->GetComponent<EffectMove>()).Init({}, Record(SkillType::Tu, 3));
    Seconds(1);
    EXPECT_EQ(node->LocalPosition(), (eng::Vec3{-500, 600, 0}));
}

TEST_F(SkillEffectsTest, TheWhirlwindStrikesAgainAfterASecondInRainButOnlyOnceInWind) {
    struct Case {
        WeatherState weather;
        int hits;
    };
    for (const Case& c : {Case{WeatherState::Rain, 2}, Case{WeatherState::Wind, 1}}) {
        SCOPED_TRACE(NameOf(c.weather));
        SetWeather(c.weather);
        // The whirlwind circles (0, 700) from angle 0; the soldier stands 30 units to its right,
        // where the widening circle passes again a little after a second.
        EnemyPtr e = Place({30, 700});
        eng::Node* node = Make("feng1", EffectRoot());
        node->SetLocalPosition({0, 700, 0});
        SpiralMotion& wind = Need(node->GetComponent<SpiralMotion>(), "SpiralMotion");
        // The angle carries over when the pool hands the node out again, so the turn is measured
        // from the value found here, not from zero.
        float angle = wind.Angle();
        wind.Init({e}, Record(SkillType::Feng, 3));
        EXPECT_FLOAT_EQ(wind.CurrentRadius(), 15);
        EXPECT_EQ(wind.centerPoint, (eng::Vec2{0, 700}));
        // Booked by the test, as the whirlwind goes back by itself only at its hit limit, and one
        // soldier does not give the three hits allowed here.
        NodePool::Instance()->CollectObject(node, 2);
        Frames(1);
        ASSERT_EQ(log->TakeHits().size(), 1u) << "at once";
        Seconds(1.9f);
        std::vector<SkillEventLog::HitEvent> later = log->TakeHits();
        // The first hit was already taken out of the log, so it is added back before comparing
        // with the case's total.
        EXPECT_EQ(static_cast<int>(later.size()) + 1, c.hits);
        for (const auto& h : later)
            EXPECT_EQ(h.element, SkillType::Feng);
        EXPECT_LE(wind.CurrentRadius(), 40.0f);
        // 115 frames at five radians a second make about 9.6, so a bound of 9 leaves a little
        // slack.
        EXPECT_GT(wind.Angle(), angle + 9) << "five radians a second";
        // The 115 frames so far stop short of the hand-back at frame 120, and these 12 go past it.
        Seconds(0.2f);
        EXPECT_FALSE(node->ActiveSelf());
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
        Frames(1);
    }
}

TEST_F(SkillEffectsTest, AWhirlwindAtItsHitLimitStopsAndIsHandedBackInTheSameFrame) {
    SetWeather(WeatherState::Sun);
    EnemyPtr e = Place({0, 700});
    eng::Node* node = Make("feng1", EffectRoot());
    node->SetLocalPosition({0, 700, 0});
    SpiralMotion& wind = Need(node->GetComponent<SpiralMotion>());
    wind.Init({e}, Record(SkillType::Feng, 1));
    NodePool::Instance()->CollectObject(node, 2);
    Frames(1);
    ASSERT_EQ(log->TakeHits().size(), 1u);
    eng::Vec3 stoppedAt = node->LocalPosition();
    // Either wait would leave a record here. The next frame tells them apart: the 2 s wait would
    // still keep the node active, while the whirlwind's own one ends. The position compared after
    // it shows that the circling stopped with the hit.
    EXPECT_TRUE(NodePool::Instance()->DoingTaskDic.count(eng::NodeRef(node)));
    Frames(1);
    EXPECT_FALSE(node->ActiveSelf()) << "its own hand-back replaced the 2 s one";
    EXPECT_EQ(node->LocalPosition(), stoppedAt);

    // Reused: the angle carries on, the rest starts afresh.
    float angle = wind.Angle();
    eng::Node* again = Make("feng1", EffectRoot());
    ASSERT_EQ(again, node);
    EXPECT_FLOAT_EQ(wind.Angle(), angle);
    EXPECT_EQ(wind.Strike().Count(), 0);
    EXPECT_FALSE(wind.Strike().HasTargets());
}

TEST_F(SkillEffectsTest, EveryEffectTheSkillTableNamesBuildsWithItsMoverAndEndsWithinItsShowingTime) {
    struct Look {
        std::string key;
        float life;  // seconds it shows; 0: until it hands itself back
    };
    std::vector<Look> looks = {{"click", 1}, {"hit", 0.5f}, {"hsqj", 1}};
    // Indexed by the row's type. Slot 0 is filler, because the loop below looks up types 1 to 6
    // and gives any other type 0, which turns the duration check off.
    const float lifeByType[] = {0, 1.5f, 1, 2, 0, 1, 1.1f};
    for (const SkillData& row : DataMgr::Instance().skillDatas)
        looks.push_back({row.effectName, row.type >= 1 && row.type <= 6 ? lifeByType[row.type] : 0});
    for (const Look& look : looks) {
        SCOPED_TRACE(look.key);
        // A key without a template yields null here, which the assertion then reports under the
        // key's trace.
        ResMgr::TemplatePtr templ = ResMgr::Instance().AllNodeDic[look.key];
        ASSERT_TRUE(templ);
        // Cloned straight from the template, not through the pool, so no hand-back is running and
        // the test destroys the node itself.
        eng::Node* node = templ->Instantiate(EffectRoot());
        EXPECT_EQ(NodePool::PoolKey(node->Name()), look.key) << "the pool files it under its key";
        // rfind with position 0 is a test for a prefix, so "feng1" counts as wind and "tu1" as
        // stone, whatever follows the prefix.
        bool bullet = look.key == "bullet", wind = look.key.rfind("feng", 0) == 0,
             stone = look.key.rfind("tu", 0) == 0;
        // Comparing for equality checks both directions: the effect has its own mover and carries
        // neither of the other two.
        EXPECT_EQ(node->GetComponent<Bullet>() != nullptr, bullet);
        EXPECT_EQ(node->GetComponent<SpiralMotion>() != nullptr, wind);
        EXPECT_EQ(node->GetComponent<EffectMove>() != nullptr, stone);
        std::vector<eng::FrameAnimation*> tweens;
        std::vector<eng::Node*> walk = {node};
        // Walks the whole subtree with a stack. The order does not matter, since each animation
        // found is judged alone.
        while (!walk.empty()) {
            eng::Node* n = walk.back();
            walk.pop_back();
            for (auto* a : n->GetComponents<eng::FrameAnimation>())
                tweens.push_back(a);
            for (const auto& child : n->Children())
                walk.push_back(child.get());
        }
        for (eng::FrameAnimation* a : tweens) {
            // Only the root is barred from position frames; a child may animate its position, as
            // that moves it relative to the root.
            EXPECT_FALSE(a->GetNode() == node && !a->position.empty())
                << "the mover owns the root's position";
            // A looping animation has no end to compare, and a life of 0 sets no limit. For the
            // rest, a longer animation would be cut off when the effect is taken back.
            if (look.life > 0 && !a->loop) {
                EXPECT_LE(a->Duration(), look.life + 1e-4) << a->GetNode()->Path();
            }
        }
        node->Destroy();
    }
}
