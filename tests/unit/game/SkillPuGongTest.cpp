/*
 * Drives the basic attack through the message system and reads back the bullets under the arrow
 * root, the order of calls in the fixture's log, and the attack's own mode, magazine and reload
 * fields. The attack begins in automatic mode, where a tap on a loaded attack only switches to
 * manual, so tests that need tapped shots spend one tap first. A test that wants another magazine
 * size sets DataSave::bulletCount before it calls Basic().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkillFixture.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "game/skills/Bullet.h"
#include "game/skills/ClickEvent.h"
#include "game/skills/PuGong.h"

// The basic attack as a battle start makes it (the shop's att 75, cooldown 10, range 700, one
// enemy per bullet), fired by taps dispatched as the tap area sends them.
class PuGongTest : public SkillFixture {
protected:
    // Throws when the manager holds no attack of this class, so a broken setup ends the test. The
    // log is emptied last, or entries from InitSkill would precede those the test compares.
    std::shared_ptr<PuGong> Basic() {
        TheAgent().InitSkill();
        auto basic = std::dynamic_pointer_cast<PuGong>(SkillMgr::Instance().GetSkill(SkillType::PuGong));
        if (!basic) throw std::runtime_error("no basic attack");
        log->Take();
        return basic;
    }
    // A tap at a point given in the arrow root's frame (canvas units above the firing point).
    void Tap(eng::Vec2 fromArrowRoot) {
        eng::Vec3 world = ArrowRoot()->TransformPoint({fromArrowRoot.x, fromArrowRoot.y, 0});
        MsgEventSystem::Dispatch(SkillKeys::Event_ClickScreen, world);
    }
    std::vector<eng::Node*> Bullets() { return Shown(ArrowRoot(), "bullet"); }
    Bullet& BulletOf(eng::Node* node) { return Need(node->GetComponent<Bullet>(), "Bullet"); }
};

TEST_F(PuGongTest, TheFirstTapOfABattleSwitchesToManualAndFiresNothing) {
    auto basic = Basic();
    ASSERT_TRUE(basic->isAuto);
    ASSERT_TRUE(basic->_canAtt);
    Tap({0, 400});
    EXPECT_FALSE(basic->isAuto);
    EXPECT_EQ(log->Take(), (std::vector<std::string>{"AutoAttackUI false"}));
    EXPECT_TRUE(Bullets().empty());
    EXPECT_TRUE(Shown(ArrowRoot(), "click").empty());
    EXPECT_EQ(basic->bulletCount, 50);

    Tap({0, 400});
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_EQ(Shown(ArrowRoot(), "click").size(), 1u);
    EXPECT_EQ(log->Take(), (std::vector<std::string>{"PlayAttackAnimation 3", "BulletCount 49"}));
}

TEST_F(PuGongTest, TheLastBulletOfTheMagazineReloadsInAutomaticModeAndTapsWaitForIt) {
    DataSave::bulletCount = 5;
    auto basic = Basic();
    Tap({0, 400});  // to manual
    log->Take();
    // The tap that switched modes cost no bullet, so these four bring the count from 5 to 1.
    for (int i = 1; i <= 4; ++i)
        Tap({0, 400});
    EXPECT_EQ(log->Take().back(), "BulletCount 1");
    // The fifth shot brings the count to 0, which starts the cooldown and returns the attack to
    // automatic mode. No frames have run, so all five bullets are still listed.
    Tap({0, 400});
    EXPECT_EQ(Bullets().size(), 5u) << "the fifth tap fires too";
    EXPECT_EQ(log->Take(), (std::vector<std::string>{"PlayAttackAnimation 3", "BulletCount 0",
                                                     "SkillItemCD PuGong", "AutoAttackUI true"}));
    EXPECT_TRUE(basic->isAuto);
    EXPECT_FALSE(basic->_canAtt);

    // Automatic, reloading: taps are ignored.
    Tap({0, 400});
    EXPECT_TRUE(log->Take().empty());
    EXPECT_TRUE(basic->isAuto);

    // 9.9 and then 0.2 seconds bracket the cooldown of 10, with a tenth to spare on either side.
    RunSkills(9.9f);
    EXPECT_FALSE(basic->_canAtt);
    RunSkills(0.2f);
    EXPECT_TRUE(basic->_canAtt) << "the reload ends after the cooldown";
    EXPECT_EQ(basic->bulletCount, 5);
    EXPECT_TRUE(basic->isAuto) << "still automatic: the next tap switches again";
}

TEST_F(PuGongTest, SwitchingToManualDuringTheReloadFiresBelowAnEmptyMagazineAndTheReloadStillEnds) {
    DataSave::bulletCount = 1;
    auto basic = Basic();
    Tap({0, 400});
    Tap({0, 400});  // the only bullet: automatic, reloading
    ASSERT_FALSE(basic->_canAtt);
    // The switch changes the mode alone and leaves the reload running, so the next tap takes the
    // manual path although _canAtt is false.
    MsgEventSystem::Dispatch(SkillKeys::Event_autoAttack, false);  // the panel's switch
    EXPECT_FALSE(basic->isAuto);
    log->Take();
    Tap({0, 400});
    // The count goes from 0 to -1, and a count below zero ends in the reload and automatic mode
    // just as 0 does.
    EXPECT_EQ(log->Take(), (std::vector<std::string>{"PlayAttackAnimation 3", "BulletCount -1",
                                                     "SkillItemCD PuGong", "AutoAttackUI true"}));
    MsgEventSystem::Dispatch(SkillKeys::Event_autoAttack, false);
    RunSkills(10.1f);
    EXPECT_TRUE(basic->_canAtt);
    EXPECT_FALSE(basic->isAuto) << "manual, loaded";
    EXPECT_EQ(basic->bulletCount, 1);
    float timer = basic->timer();
    RunSkills(1);
    EXPECT_FLOAT_EQ(basic->timer(), timer) << "manual and loaded: the reload timer stands";
}

TEST_F(PuGongTest, AutomaticFireAimsAtTheForemostEnemyOnlyWhenItIsWithinRangeAboveTheWall) {
    // The limit lies at 250 + 700 = 950, so 952 is 2 units out and 948 is 2 units in. The third
    // enemy stands 690 above the firing point but about 778 away in a straight line, and is shot
    // at all the same.
    struct Case {
        eng::Vec3 foremost;
        bool fires;
    };
    // The firing point is at y 250 and the range 700: only the vertical gap counts.
    for (const Case& c : {Case{{0, 952}, false}, Case{{0, 948}, true}, Case{{360, 940}, true}}) {
        SCOPED_TRACE(c.foremost.y);
        auto basic = Basic();
        // From the firing point this enemy lies about 19 degrees left of straight up, outside the
        // 15 degree cone of each aim, so it cannot join the target list.
        EnemyPtr behind = Place({-300, 1100});  // off the aim of every case
        EnemyPtr front = Place(c.foremost);
        RunSkillFrames(29);
        EXPECT_TRUE(Bullets().empty()) << "the first shot comes after half a second";
        RunSkillFrames(1);
        ASSERT_EQ(Bullets().size(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(log->Take(), (std::vector<std::string>{"PlayAttackAnimation 3"}));
            Bullet& b = BulletOf(Bullets()[0]);
            ASSERT_EQ(b.Targets.size(), 1u);
            EXPECT_EQ(b.Targets[0], front) << "aimed at the foremost, not at the one behind";
        }
        SkillMgr::Instance().Clear();
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
        Frames(1);
    }
}

TEST_F(PuGongTest, ABulletCanStrikeOnlyEnemiesWithinFifteenDegreesOfTheAimWhenItWasFired) {
    auto basic = Basic();
    Tap({0, 400});  // to manual
    // Places an enemy by its angle from straight up, positive to the right, and its distance from
    // the firing point. at(14, 600) gives x = 600 * sin 14 = 145 and y = 250 + 582 = 832.
    auto at = [&](float degrees, float distance) {
        float r = degrees * eng::kDegToRad;
        return Place({distance * std::sin(r), 250 + distance * std::cos(r)});
    };
    EnemyPtr inside = at(14, 600);    // listed, but the bullet passes 145 units beside it
    EnemyPtr outside = at(-16, 150);  // the bullet passes 41 units beside it: within reach
    Tap({0, 600});
    ASSERT_EQ(Bullets().size(), 1u);
    Bullet& b = BulletOf(Bullets()[0]);
    ASSERT_EQ(b.Targets.size(), 1u);
    EXPECT_EQ(b.Targets[0], inside);
    EXPECT_EQ(b.maxPeople, 1);
    EXPECT_GE(b.damage, 75);
    EXPECT_LE(b.damage, 95);
    // The target list was made when the shot left, so standing 150 units up the bullet's path is
    // not enough to be struck.
    EnemyPtr later = Place({0, 400});  // on the line, but not there when the shot was fired
    Frames(30);
    std::vector<SkillEventLog::HitEvent> hits = log->TakeHits();
    EXPECT_EQ(hits.size(), 0u) << "neither the enemy outside the cone nor the later one is struck";
    (void)later;
}

TEST_F(PuGongTest, ABulletTurnsTowardItsAimButNeverBelowHorizontal) {
    auto basic = Basic();
    Tap({0, 400});
    struct Case {
        eng::Vec2 tap;
        float rotation;
    };
    // Rotation counts to the left as positive, so 300 right and 300 up gives -45. A tap at 300,
    // -100 would need about -108 and is held at -90. Straight down has no side to turn to and
    // gives 0.
    for (const Case& c : {Case{{0, 300}, 0}, Case{{300, 300}, -45}, Case{{-300, 300}, 45},
                          Case{{300, -100}, -90}, Case{{-300, -100}, 90}, Case{{0, -200}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.tap.x << ", " << c.tap.y);
        Tap(c.tap);
        std::vector<eng::Node*> shown = Bullets();
        ASSERT_FALSE(shown.empty());
        EXPECT_NEAR(shown.back()->Rotation(), c.rotation, 1e-3);
        eng::Node* marker = Shown(ArrowRoot(), "click").back();
        eng::Vec3 expected = ArrowRoot()->TransformPoint({c.tap.x, c.tap.y, 0});
        EXPECT_NEAR(eng::Vec3::Distance(marker->Position(), expected), 0, 1e-4)
            << "the marker sits on the tap";
    }
    EXPECT_EQ(PuGong::AimRotation({0, -1, 0}), 0) << "straight down is not turned at all";
}

TEST_F(PuGongTest, WithTheSpeedUpAutomaticFireComesEveryHalfSecondOfGameTime) {
    struct Case {
        float scale;
        int shots;
    };
    for (const Case& c : {Case{1, 2}, Case{1.5f, 3}}) {
        SCOPED_TRACE(c.scale);
        auto basic = Basic();
        Place({0, 700});
        eng::Time::timeScale = c.scale;
        RunSkillFrames(60);  // one second of real time
        int shots = 0;
        // Sixty frames at scale 1 give shots at 0.5 and 1.0 seconds, 2 in all; scale 1.5 makes 1.5
        // seconds of game time and 3 shots. Counting in the log includes bullets no longer in
        // flight.
        for (const std::string& e : log->Take())
            shots += e == "PlayAttackAnimation 3";
        EXPECT_EQ(shots, c.shots);
        eng::Time::timeScale = 1;
        SkillMgr::Instance().Clear();
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
        Frames(1);
    }
}

TEST_F(PuGongTest, ADroppedBasicAttackNoLongerHearsTapsOrTheSwitch) {
    auto basic = Basic();
    EXPECT_EQ(MsgEventSystem::ListenerCount(SkillKeys::Event_ClickScreen), 1);
    EXPECT_EQ(MsgEventSystem::ListenerCount(SkillKeys::Event_autoAttack), 1);
    std::weak_ptr<PuGong> weak = basic;
    // The test's pointer goes first, then the manager's. A listener holding a shared pointer would
    // keep the weak one from expiring.
    basic.reset();
    SkillMgr::Instance().Clear();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(MsgEventSystem::ListenerCount(SkillKeys::Event_ClickScreen), 0);
    EXPECT_EQ(MsgEventSystem::ListenerCount(SkillKeys::Event_autoAttack), 0);
    Tap({0, 400});
    EXPECT_TRUE(log->Take().empty());
}

TEST_F(PuGongTest, ATapOnTheBattlefieldAreaBecomesOneClickScreenAtTheWorldPoint) {
    eng::Node* area = canvas->CreateChild("clickArea");
    auto* rect = area->AddComponent<eng::RectTransform>();
    rect->SetSize({750, 1334});
    rect->SetPivot({0.5f, 0});
    rect->SetRaycast(true);
    area->AddComponent<ClickEvent>();
    std::vector<eng::Vec3> heard;
    MsgOwner owner;
    MsgEventSystem::AddListener(SkillKeys::Event_ClickScreen, &owner, "Heard",
                                [&](eng::Vec3 p) { heard.push_back(p); });
    eng::PointerInput input(*scene);
    EXPECT_EQ(input.Tap({120, 900}), area);
    ASSERT_EQ(heard.size(), 1u);
    // A hundred canvas units make one world unit.
    EXPECT_NEAR(heard[0].x, 1.2f, 1e-5);
    EXPECT_NEAR(heard[0].y, 9.0f, 1e-5);
    EXPECT_EQ(heard[0].z, 0);
    // The listener captures heard by reference and is keyed by a local owner, so it has to go
    // before both leave scope.
    MsgEventSystem::RemoveListener(SkillKeys::Event_ClickScreen, &owner, "Heard");
}
