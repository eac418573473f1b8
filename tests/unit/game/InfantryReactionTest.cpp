/*
 * Hits soldiers with elements under different weather and follows what comes of it: lost hit
 * points, floating numbers, tint, speed and effect nodes. A typical test sets the weather, spawns
 * a soldier, drains old numbers with TakeHuds, calls Hit, and then moves simulated time on with
 * Seconds or RecordHuds to watch the delayed part. Reactions run on as timed routines after the
 * hit, so many checks stand just before and just after the moment a routine is due. The later
 * tests let routines outlive the soldier, its node or its place in the pool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/ui/Image.h"
#include "game/battle/ClassPoolMgr.h"
#include "game/data/SkillData.h"
#include "game/enemies/FlyDeath.h"
#include "game/enemies/Infantry.h"
#include "game/framework/NodePool.h"

namespace {

using EnemyPtr = std::shared_ptr<BaseEnemy>;

// Tints are compared for exact equality below, so these must be the very float values that the
// game sets.
constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr eng::Color kIce{0.35f, 0.64f, 0.81f, 1};
constexpr eng::Color kMagenta{1, 0, 1, 1};
constexpr eng::Color kGreen{0, 1, 0, 1};

// A machine among the foot soldiers: chain lightning passes over it.
class Machine : public Infantry {
public:
    bool IsSkippedByChainLightning() const override { return true; }
};

}  // namespace

class InfantryReactionTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Adds the number the event carries instead of counting events. The listener is registered
        // under this fixture object as its owner.
        MsgEventSystem::AddListener(BattleKeys::Event_EnemyDeath, this, "deaths",
                                    [this](int n) { deaths += n; });
    }
    // A soldier of row 2 (1000 hit points) far up the field, where it walks for a long time.
    EnemyPtr Soldier(float x = 0, float y = 1300) { return Spawn({x, y}, 2); }
    // Builds a Machine by hand, as Spawn is given a row number and not a class. Maximum and
    // current hit points are both 1000, like those of Soldier, so a test can compare the two
    // directly.
    EnemyPtr MachineAt(eng::Vec3 pos) {
        auto machine = std::make_shared<Machine>();
        auto attri = std::make_shared<InfantryAttri>();
        attri->SetHp(1000);
        attri->currHp = 1000;
        attri->SetRunSpeed(0.3f);
        // The node comes from the pool under the same "Infantry" name as the soldiers' picture,
        // and it must be placed and handed to Init before the machine is registered, reset and
        // added to the manager.
        eng::Node* node = NodePool::Instance()->CreateObject(
            "Infantry", ResMgr::Instance().AllNodeDic["Infantry"], EnemyRoot());
        node->SetLocalPosition(pos);
        machine->Init(attri, node, Logic()->targetLine.get(), &TheAgent());
        machine->Reister();
        machine->onReset();
        Mgr().AddEnemy(machine);
        return machine;
    }
    int deaths = 0;
};

TEST_F(InfantryReactionTest, EveryElementAndWeatherHurtsByTheTable) {
    struct Case {
        SkillType element;
        WeatherState weather;
        // Kept apart from the number shown, because the two can differ: thunder in rain shows 120
        // at the hit but takes nothing yet. Elsewhere they agree, as with thunder in sunshine,
        // where 100 * 0.8 shows 80 and leaves 920.
        float lostAtOnce;
        const char* number;
        eng::Color color;
    };
    const Case cases[] = {
        {SkillType::PuGong, WeatherState::Sun, 100, "100", kWhite},
        {SkillType::PuGong, WeatherState::Rain, 100, "100", kWhite},
        {SkillType::Lei, WeatherState::Rain, 0, "120", Define::Color_Lei},  // the chain: the loss comes later
        {SkillType::Lei, WeatherState::Sun, 80, "80", Define::Color_Lei},
        {SkillType::Lei, WeatherState::Fog, 100, "100", Define::Color_Lei},
        {SkillType::Lei, WeatherState::Snow, 100, "100", Define::Color_Lei},
        {SkillType::Lei, WeatherState::Wind, 100, "100", Define::Color_Lei},
        {SkillType::Feng, WeatherState::Sun, 100, "100", Define::Color_Feng},
        {SkillType::Feng, WeatherState::Rain, 100, "100", Define::Color_Feng},
        {SkillType::Tu, WeatherState::Fog, 100, "100",
         Define::Color_Tu},  // the thrust: its second bite later
        {SkillType::Tu, WeatherState::Snow, 100, "100", Define::Color_Tu},
        {SkillType::Huo, WeatherState::Sun, 120, "120", Define::Color_Huo},  // the burn
        {SkillType::Huo, WeatherState::Rain, 80, "80", Define::Color_Huo},
        {SkillType::Huo, WeatherState::Fog, 100, "100", Define::Color_Huo},
        {SkillType::Huo, WeatherState::Wind, 100, "100", Define::Color_Huo},
        {SkillType::Bing, WeatherState::Snow, 120, "120", Define::Color_Bing},
        {SkillType::Bing, WeatherState::Sun, 100, "100", Define::Color_Bing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.element)) + " in " + std::string(NameOf(c.weather)));
        SetWeather(c.weather);
        EnemyPtr e = Soldier();
        // Drops numbers left from before the hit, so that the one counted below is this hit's own.
        TakeHuds();
        Hit(e, c.element, 100);
        std::vector<ShownHud> huds = TakeHuds();
        ASSERT_EQ(huds.size(), 1u);
        EXPECT_EQ(huds[0].text, c.number);
        EXPECT_EQ(huds[0].color, c.color);
        // The damage is scaled in floating point, so the result is compared with a small
        // tolerance.
        EXPECT_NEAR(e->CurrHp(), 1000 - c.lostAtOnce, 0.01f);
        Mgr().Reset();  // ends the reactions before the next case
    }
}

TEST_F(InfantryReactionTest, AHitFlashTintsGreyForAFifthOfASecondAndLeavesTheSoldierAtItsWalkingSpeed) {
    EnemyPtr e = Soldier();
    Hit(e, SkillType::PuGong, 100);
    EXPECT_EQ(SkeletonOf(e)->color, kGrey);
    EXPECT_FLOAT_EQ(e->RunSpeed(), 0.3f) << "a request to stop walks on at the base speed";
    // The flash lasts 0.2 s. The checks fall at 0.15 s and 0.25 s, which leaves a margin of 0.05 s
    // on both sides for the frame steps.
    Seconds(0.15f);
    EXPECT_EQ(SkeletonOf(e)->color, kGrey);
    Seconds(0.1f);
    EXPECT_EQ(SkeletonOf(e)->color, kWhite);
    EXPECT_FLOAT_EQ(e->RunSpeed(), 0.3f);
}

TEST_F(InfantryReactionTest, AKillingHitDiesWithoutTheFlashAndAHitOnTheDeadDoesNothing) {
    EnemyPtr e = Soldier();
    // 50 hit points against a damage of 100: the hit kills, so the soldier leaves the manager and
    // its tint stays white.
    e->SetCurrHp(50);
    Hit(e, SkillType::PuGong, 100);
    EXPECT_FALSE(Mgr().Contains(e));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(SkeletonOf(e)->color, kWhite);

    EnemyPtr dying = Soldier(200);
    // Setting the hit points directly does not run the death, which gives a listed soldier with
    // nothing left. The hit must then stop at its hit point check, before it shows a number.
    dying->SetCurrHp(0);  // still listed, already at 0
    TakeHuds();
    Hit(dying, SkillType::PuGong, 100);
    EXPECT_TRUE(TakeHuds().empty());
    EXPECT_FLOAT_EQ(dying->CurrHp(), 0);
}

TEST_F(InfantryReactionTest, InRainTheShockJumpsEveryFifthOfASecondAndTheStruckLosesItsOwnDamageLast) {
    SetWeather(WeatherState::Rain);
    EnemyPtr struck = Soldier(0, 1000);
    EnemyPtr a = Soldier(60, 1000);
    EnemyPtr b = Soldier(-60, 1050);
    // Exactly 100 away, well within the reach of 200, so its class is what keeps it out of the
    // chain and not the distance.
    EnemyPtr machine = MachineAt({0, 1100});
    EnemyPtr c = Soldier(100, 900);
    EnemyPtr d = Soldier(-100, 950);
    // 300 away, beyond the reach. The others lie at 60, about 78, about 141 and about 112 from the
    // struck soldier.
    EnemyPtr far = Soldier(300, 1000);
    // One shock is 12, a tenth of the 120 shown, so 10 hit points are not enough.
    a->SetCurrHp(10);  // the shock kills it
    double t0 = eng::Time::time;
    TakeHuds();
    Hit(struck, SkillType::Lei, 100);
    std::vector<ShownHud> huds = TakeHuds();
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0].text, "120");
    EXPECT_FLOAT_EQ(struck->CurrHp(), 1000);

    // Five jumps 0.2 s apart end at 1.0 s, and 1.1 s of recording takes in the last one.
    huds = RecordHuds(1.1f);
    ASSERT_EQ(huds.size(), 5u) << "itself and the four soldiers within 200; the machine is passed over";
    for (size_t i = 0; i < huds.size(); ++i) {
        EXPECT_EQ(huds[i].text, "触电12");
        EXPECT_EQ(huds[i].color, kMagenta);
        // The first jump comes 0.2 s after the hit and not at once, hence i + 1: number 0 is due
        // at 0.2 s and number 4 at 1.0 s.
        EXPECT_NEAR(huds[i].time - t0, 0.2 * static_cast<double>(i + 1), 0.02);
    }
    EXPECT_NEAR(struck->CurrHp(), 1000 - 12 - 120, 0.01f) << "its own loss comes after the chain";
    EXPECT_FALSE(Mgr().Contains(a));
    EXPECT_EQ(deaths, 1);
    for (const EnemyPtr& e : {b, c, d})
        EXPECT_NEAR(e->CurrHp(), 988, 0.01f);
    EXPECT_FLOAT_EQ(machine->CurrHp(), 1000);
    EXPECT_FLOAT_EQ(far->CurrHp(), 1000);
    EXPECT_EQ(CountActive(EnemyRoot(), "chudian"), 5);
}

TEST_F(InfantryReactionTest, TheStruckSoldiersOwnLossWaitsForTheChainAboutASecond) {
    SetWeather(WeatherState::Rain);
    EnemyPtr struck = Soldier(0, 1000);
    // Four neighbours at 20, 40, 60 and 80 make a chain of five with the struck soldier, so the
    // chain takes 1.0 s.
    for (int i = 0; i < 4; ++i)
        Soldier(static_cast<float>(20 * i + 20), 1000);
    Hit(struck, SkillType::Lei, 100);
    Seconds(0.9f);
    // By 0.9 s the struck soldier has taken its own shock of 12 and nothing more.
    EXPECT_NEAR(struck->CurrHp(), 988, 0.01f);
    Seconds(0.15f);
    // At 1.05 s the held back 120 has come off as well: 988 - 120 = 868. That loss starts a new
    // grey flash, which is over by 1.3 s.
    EXPECT_NEAR(struck->CurrHp(), 868, 0.01f);
    EXPECT_EQ(SkeletonOf(struck)->color, kGrey);
    Seconds(0.25f);
    EXPECT_EQ(SkeletonOf(struck)->color, kWhite);
}

TEST_F(InfantryReactionTest, InSunshineFireBurnsAndBitesAgainForHalfTheDamage) {
    SetWeather(WeatherState::Sun);
    EnemyPtr e = Soldier();
    Hit(e, SkillType::Huo, 100);
    EXPECT_EQ(TakeHudTexts(), std::vector<std::string>{"120"});
    EXPECT_NEAR(e->CurrHp(), 880, 0.01f);
    EXPECT_EQ(SkeletonOf(e)->color, kGrey);
    // A quarter of a second is past the flash but before the second bite, so the tint is white
    // again, the flames burn and no new number has appeared.
    std::vector<ShownHud> huds = RecordHuds(0.25f);
    EXPECT_EQ(SkeletonOf(e)->color, kWhite);
    EXPECT_EQ(CountActive(EnemyRoot(), "zhuoshao"), 1);
    EXPECT_TRUE(huds.empty());
    huds = RecordHuds(1.0f);
    ASSERT_EQ(huds.size(), 1u);
    // Half of the raised damage, not of the 100 that was dealt: 120 / 2 = 60, which takes 880 down
    // to 820.
    EXPECT_EQ(huds[0].text, "灼烧60");
    EXPECT_EQ(huds[0].color, Define::Color_Huo);
    EXPECT_NEAR(e->CurrHp(), 820, 0.01f);
    // Brings the total to 1.75 s after the hit, past the 1.5 s of the flames.
    Seconds(0.5f);
    EXPECT_EQ(CountActive(EnemyRoot(), "zhuoshao"), 0) << "the flames last a second and a half";

    SetWeather(WeatherState::Sun);
    EnemyPtr other = Soldier(200);
    Hit(other, SkillType::Lei, 100);
    EXPECT_NEAR(other->CurrHp(), 920, 0.01f) << "sunshine weakens thunder";
}

TEST_F(InfantryReactionTest, InFogEarthThrustsAndBitesAgainSevenTenthsOfASecondLater) {
    SetWeather(WeatherState::Fog);
    EnemyPtr e = Soldier();
    double t0 = eng::Time::time;
    Hit(e, SkillType::Tu, 100);
    EXPECT_NEAR(e->CurrHp(), 900, 0.01f);
    // Removes the number of the hit itself, which leaves the recording with the second bite alone.
    TakeHuds();
    std::vector<ShownHud> huds = RecordHuds(1.0f);
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0].text, "突刺50");
    EXPECT_NEAR(huds[0].time - t0, 0.7, 0.02);
    EXPECT_NEAR(e->CurrHp(), 850, 0.01f);
    // One second after the hit the thrust effect is still showing, although its bite at 0.7 s is
    // done.
    EXPECT_EQ(CountActive(EnemyRoot(), "tuci"), 1);
}

TEST_F(InfantryReactionTest, IceFreezesFiveSecondsInSnowAndTwoOtherwise) {
    struct Case {
        WeatherState weather;
        float lost;
        float seconds;
    };
    for (const Case& c : {Case{WeatherState::Snow, 120, 5}, Case{WeatherState::Fog, 100, 2}}) {
        SCOPED_TRACE(std::string(NameOf(c.weather)));
        SetWeather(c.weather);
        EnemyPtr e = Soldier();
        Hit(e, SkillType::Bing, 100);
        EXPECT_NEAR(e->CurrHp(), 1000 - c.lost, 0.01f);
        // A freeze cuts the walking speed from 0.3 to 0.1 and the animation to a fifth. Its ice
        // tint is what shows after the hit, not the grey of a flash.
        EXPECT_FLOAT_EQ(e->RunSpeed(), 0.1f);
        EXPECT_EQ(SkeletonOf(e)->color, kIce);
        EXPECT_FLOAT_EQ(SkeletonOf(e)->timeScale, 0.2f);
        float y = e->LocalPos().y;
        // Stops 0.1 s short of the thaw, while the slow must still hold.
        Seconds(c.seconds - 0.1f);
        EXPECT_FLOAT_EQ(e->RunSpeed(), 0.1f);
        // A speed of 0.1 covers 10 units a second and y falls as the soldier walks. In snow that
        // is 10 * 4.9 = 49 units, in fog 10 * 1.9 = 19.
        EXPECT_NEAR(y - e->LocalPos().y, 10 * (c.seconds - 0.1f), 0.6f) << "it creeps at 0.1";
        // Ends 0.05 s after the thaw, when speed, tint and animation must all be back.
        Seconds(0.15f);
        EXPECT_FLOAT_EQ(e->RunSpeed(), 0.3f);
        EXPECT_EQ(SkeletonOf(e)->color, kWhite);
        EXPECT_FLOAT_EQ(SkeletonOf(e)->timeScale, 1);
        Mgr().Reset();
    }
}

TEST_F(InfantryReactionTest, AFlashThatEndsDuringAFreezeSetsWhiteAndWalkingSpeedBeforeTheThaw) {
    SetWeather(WeatherState::Fog);
    EnemyPtr e = Soldier();
    Hit(e, SkillType::Bing, 100);
    Seconds(0.5f);
    Hit(e, SkillType::PuGong, 10);
    // The freeze runs until 2 s and the flash from 0.5 s to 0.7 s. At 0.75 s the end of the flash
    // has already written the white tint and the base speed over those of the freeze.
    Seconds(0.25f);
    EXPECT_EQ(SkeletonOf(e)->color, kWhite);
    EXPECT_FLOAT_EQ(e->RunSpeed(), 0.3f);
    EXPECT_FLOAT_EQ(SkeletonOf(e)->timeScale, 0.2f) << "only the thaw puts the animation speed back";
}

TEST_F(InfantryReactionTest, InWindAnyWindHitBlowsTheSoldierAwayWhateverItsHitPoints) {
    SetWeather(WeatherState::Wind);
    EnemyPtr e = Soldier(40, 1200);
    // Kept so that the body can still be watched after the soldier has left the manager.
    eng::Node* body = e->Self();
    TakeHuds();
    // A damage of 1 against 1000 hit points shows that the wind kills without a look at the
    // amount. This path shows no number either.
    Hit(e, SkillType::Feng, 1);
    EXPECT_FALSE(Mgr().Contains(e));
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(e->CurrHp(), 1000) << "hit points are not consulted";
    EXPECT_TRUE(TakeHuds().empty());
    eng::Node* picture = EnemyRoot()->FindChild("flyDeath(Clone)");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->LocalPosition(), body->LocalPosition());
    auto* fly = picture->GetComponent<FlyDeath>();
    ASSERT_NE(fly, nullptr);
    Frames(2);  // the card picture arrives
    ASSERT_TRUE(fly->anima);
    EXPECT_TRUE(fly->anima->Enabled());
    eng::Image& image = Need(Need(picture->FindChild("Image")).GetComponent<eng::Image>());
    EXPECT_EQ(Need(image.GetSprite()).name, "Infantry");
    // The body is put away at 0.5 s, while the picture stays visible for about another half
    // second.
    Seconds(0.55f);
    EXPECT_FALSE(body->ActiveSelf()) << "the body goes after half a second";
    EXPECT_TRUE(picture->ActiveSelf());
    Seconds(0.5f);
    EXPECT_FALSE(picture->ActiveSelf());

    // The next soldier blown away reuses the picture that went back to the pool.
    EnemyPtr next = Soldier(40, 1200);
    Hit(next, SkillType::Feng, 1);
    EXPECT_TRUE(picture->ActiveSelf());
    int pictures = 0;
    // Counts by name whether a picture is active or not, so a second picture made beside the first
    // would show up as 2.
    for (const auto& child : EnemyRoot()->Children())
        if (child->Name() == "flyDeath(Clone)") ++pictures;
    EXPECT_EQ(pictures, 1);
}

TEST_F(InfantryReactionTest, AHealIsTakenAtMostOnceInThreeSecondsAndMayPassTheMaximum) {
    EnemyPtr e = Soldier();
    EnemyPtr other = Soldier(200);
    TakeHuds();
    // The event goes out to the listeners at large and carries the soldier it is meant for, so the
    // other soldier must ignore it.
    MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, e->SelfRef(), 20.0f);
    // 1000 + 20 passes the 1000 the soldier started with: the heal is not capped.
    EXPECT_FLOAT_EQ(e->CurrHp(), 1020);
    EXPECT_FLOAT_EQ(other->CurrHp(), 1000);
    std::vector<ShownHud> huds = TakeHuds();
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0].text, "治疗20");
    EXPECT_EQ(huds[0].color, kGreen);
    EXPECT_EQ(CountActive(EnemyRoot(), "zhiliao"), 1);
    // The lock lasts 3 s from the heal that was taken. The try at 2.9 s is refused and does not
    // start the lock anew, as the one at 3.05 s is taken.
    Seconds(2.9f);
    MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, e->SelfRef(), 20.0f);
    EXPECT_FLOAT_EQ(e->CurrHp(), 1020) << "still locked";
    Seconds(0.15f);
    MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, e->SelfRef(), 20.0f);
    EXPECT_FLOAT_EQ(e->CurrHp(), 1040);
}

TEST_F(InfantryReactionTest, TheHeroSkillFlashesInRed) {
    EnemyPtr e = Soldier();
    SkillData hero;
    hero.att = 200;
    TakeHuds();
    e->OnHitByHeroSkill(hero);
    std::vector<ShownHud> huds = TakeHuds();
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0].text, "200");
    // The extra parentheses keep the commas of the braces from being read as further macro
    // arguments.
    EXPECT_EQ(huds[0].color, (eng::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(e->CurrHp(), 800);
}

TEST_F(InfantryReactionTest, ABurnsSecondBiteAfterTheKillEndsAtItsHitPointCheck) {
    SetWeather(WeatherState::Sun);
    EnemyPtr e = Soldier();
    // Chosen so that the burn does not kill but the next hit does: 200 - 120 = 80, then 80 - 100 =
    // -20.
    e->SetCurrHp(200);
    Hit(e, SkillType::Huo, 100);  // 80 left, a bite of 60 pending
    Seconds(0.5f);
    Hit(e, SkillType::PuGong, 100);
    ASSERT_FALSE(Mgr().Contains(e));
    TakeHuds();
    std::vector<ShownHud> huds = RecordHuds(1.0f);
    EXPECT_TRUE(huds.empty());
    // The hit points are not held at 0. Had the pending bite of 60 landed, they would read -80.
    EXPECT_FLOAT_EQ(e->CurrHp(), -20);
    EXPECT_EQ(deaths, 1);
}

TEST_F(InfantryReactionTest, AThawOnANodeNowServingANewSoldierLeavesThatSoldierAlone) {
    SetWeather(WeatherState::Fog);
    EnemyPtr old = Soldier();
    eng::Node* node = old->Self();
    Hit(old, SkillType::Bing, 100);  // thaws at 2 s
    Seconds(0.1f);
    old->SetCurrHp(1);
    Hit(old, SkillType::PuGong, 100);  // dies: the body is handed back at 0.6 s
    // The time is now 0.7 s, past the 0.6 s at which the body goes back to the pool, so the next
    // soldier can receive this node.
    Seconds(0.6f);
    ASSERT_FALSE(node->ActiveSelf());
    SetWeather(WeatherState::Snow);
    EnemyPtr fresh = Soldier(100, 1200);
    ASSERT_EQ(fresh->Self(), node) << "the pool hands the same node out again";
    // The new freeze begins at about 0.7 s and lasts until about 5.7 s, well beyond the old thaw
    // at 2 s.
    Hit(fresh, SkillType::Bing, 100);  // its own freeze, 5 s
    float hp = fresh->CurrHp();
    // Reaches 2.2 s. The old routine must change its own soldier's record and leave the shared
    // node and the new soldier's speed alone.
    Seconds(1.5f);  // the old thaw has run
    EXPECT_FLOAT_EQ(fresh->RunSpeed(), 0.1f) << "the new soldier keeps its own slow";
    EXPECT_FLOAT_EQ(fresh->CurrHp(), hp);
    EXPECT_FLOAT_EQ(old->RunSpeed(), 0.3f) << "the old soldier's record took the thaw";
}

TEST_F(InfantryReactionTest, RoutinesOutlivingTheNodesTouchNothingThatIsGone) {
    SetWeather(WeatherState::Sun);
    EnemyPtr a = Soldier(0);
    EnemyPtr b = Soldier(100);
    // Piles up routines of several kinds before the nodes go: a burn and a shock chain on one
    // soldier, a freeze and a heal on the other.
    Hit(a, SkillType::Huo, 100);
    Hit(b, SkillType::Bing, 100);
    SetWeather(WeatherState::Rain);
    Hit(a, SkillType::Lei, 100);
    MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, b->SelfRef(), 20.0f);
    TheAgent().ClearEnemyRoot();
    // The nodes read as gone after a frame has passed, which the two ASSERTs confirm before the
    // long wait.
    Frames(1);
    ASSERT_FALSE(a->Self());
    ASSERT_FALSE(b->Self());
    // Longer than the pending bite, the chain, the two second freeze and the three second heal
    // lock, so these come due without a node to work on.
    Seconds(6);
    EXPECT_TRUE(Mgr().Contains(a)) << "the walk of a soldier without a node does nothing";
    EXPECT_LT(a->CurrHp(), 1000);
}
