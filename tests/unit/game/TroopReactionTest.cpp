/*
 * Runs tables of cases that put a troop on the field, hit it and compare what came of it: hit
 * points, shield, the leader's bar, floating numbers, tint, speed and sound. A case sets the
 * weather before the hit, because the reaction depends on it, and takes the numbers straight
 * after, which also discards them so that a later bite can be recorded alone. Troops have 1000 hit
 * points unless a test gives another figure. NextCase has to end each round, or burns, freezes,
 * sounds and numbers would run on into the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TroopFixture.h"
#include "engine/ui/Image.h"
#include "game/data/SkillData.h"
#include "game/enemies/FlyDeath.h"
#include "game/enemies/Hypaspist.h"
#include "game/framework/NodePool.h"

// How the seven troop types beside the foot soldier take every element in every weather.
class TroopReactionTest : public TroopFixture {
protected:
    // Gives 0 for a troop that is no shield bearer, so its shield loss comes out as 0 and the
    // tables need no special case.
    static float ShieldOf(const EnemyPtr& e) {
        auto* bearer = dynamic_cast<Hypaspist*>(e.get());
        return bearer ? bearer->shieldHp : 0;
    }
    // Reads the bar's own hit points, not the troop's: the two part company when a leader is hit
    // by ice, which costs him 80 and the bar nothing. A troop without a bar gives 0.
    static float BarLost(const EnemyPtr& e) {
        EnemyView* bar = BarOf(e);
        return bar ? bar->Hp() - bar->CurrHp() : 0;
    }
    // Ends every reaction and clears the field before the next case.
    void NextCase() {
        // The manager lets go of the troops before their nodes are cleared, and the numbers are
        // taken last so that one shown during the extra frame is discarded too. Sounds are stopped
        // because the next case may expect silence.
        Mgr().Reset();
        TheAgent().ClearEnemyRoot();
        StopSounds();
        Frames(1);
        TakeHuds();
    }
};

namespace {

using W = WeatherState;
using T = CharactorType;
using S = SkillType;

constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr eng::Color kIce{0.35f, 0.64f, 0.81f, 1};
constexpr eng::Color kRed{1, 0, 0, 1};
constexpr eng::Color kMagenta{1, 0, 1, 1};
constexpr eng::Color kOrange = Define::Color_Huo;

// A troop's rows for one element must split these five weathers without gap or overlap, as rain,
// sun and kMild do for lightning. Seven troops, six elements and five weathers make 210 runs.
const std::vector<W> kAll{W::Sun, W::Fog, W::Snow, W::Wind, W::Rain};
const std::vector<W> kCalm{W::Sun, W::Fog, W::Snow, W::Rain};  // all but wind
const std::vector<W> kMild{W::Fog, W::Snow, W::Wind};          // neither sun nor rain
const std::vector<W> kNotFog{W::Sun, W::Snow, W::Wind, W::Rain};
const std::vector<W> kNotSnow{W::Sun, W::Fog, W::Wind, W::Rain};

const std::string kImmune = "免疫";
const std::string kBlownAway;  // nothing shown: the troop dies whatever its hit points

// One hit of 100 on a troop of 1000 hit points (a shield bearer's shield: 800).
struct HitCase {
    T troop;
    S element;
    std::vector<W> weathers;
    float hpLost;      // at once; a chain's loss comes later
    float shieldLost;  // shield bearers only
    // The floating number as text, or one of the two constants above; kBlownAway also selects the
    // branch that expects the troop to be gone.
    std::string shown;
    std::optional<eng::Color> colour;  // none: the label's colour is left alone
    bool sound;
    float barLost;  // the leader's bar
};

// The number is the damage times the troop's share times the weather's factor. Archers take double
// from fire, so 100 shows 200, then 240 in sun (1.2) and 160 in rain (0.8). Lightning runs the
// other way, 0.8 in sun and 1.2 in rain, and ice gains 1.2 in snow. The horseman, the leader and
// the artillery have no weather factor. Where a chain follows in rain, the lightning number is
// shown but costs nothing at once.
const std::vector<HitCase> kHitCases = {
    // troop, element, weathers, hp lost, shield lost, number, colour, "hit" sound, bar lost
    {T::Hypaspist, S::PuGong, kAll, 0, 100, "100", kWhite, true, 0},
    {T::Hypaspist, S::Lei, {W::Rain}, 0, 0, "240", Define::Color_Lei, true, 0},
    {T::Hypaspist, S::Lei, {W::Sun}, 0, 160, "160", Define::Color_Lei, true, 0},
    {T::Hypaspist, S::Lei, kMild, 0, 200, "200", Define::Color_Lei, true, 0},
    {T::Hypaspist, S::Feng, {W::Wind}, 0, 0, kBlownAway, std::nullopt, false, 0},
    {T::Hypaspist, S::Feng, kCalm, 0, 100, "100", Define::Color_Feng, true, 0},
    {T::Hypaspist, S::Tu, {W::Fog}, 100, 0, "100", Define::Color_Tu, true, 0},
    {T::Hypaspist, S::Tu, kNotFog, 0, 100, "100", Define::Color_Tu, true, 0},
    {T::Hypaspist, S::Huo, {W::Sun}, 180, 0, "180", Define::Color_Huo, true, 0},
    {T::Hypaspist, S::Huo, {W::Rain}, 0, 120, "120", Define::Color_Huo, true, 0},
    {T::Hypaspist, S::Huo, kMild, 0, 150, "150", Define::Color_Huo, true, 0},
    {T::Hypaspist, S::Bing, {W::Snow}, 120, 0, "120", Define::Color_Bing, true, 0},
    {T::Hypaspist, S::Bing, kNotSnow, 100, 0, "100", Define::Color_Bing, true, 0},

    {T::Archers, S::PuGong, kAll, 100, 0, "100", kWhite, true, 0},
    {T::Archers, S::Lei, {W::Rain}, 0, 0, "120", Define::Color_Lei, true, 0},
    {T::Archers, S::Lei, {W::Sun}, 80, 0, "80", Define::Color_Lei, true, 0},
    {T::Archers, S::Lei, kMild, 100, 0, "100", Define::Color_Lei, true, 0},
    {T::Archers, S::Feng, {W::Wind}, 0, 0, kBlownAway, std::nullopt, false, 0},
    {T::Archers, S::Feng, kCalm, 100, 0, "100", Define::Color_Feng, true, 0},
    {T::Archers, S::Tu, {W::Fog}, 100, 0, "100", Define::Color_Tu, true, 0},
    {T::Archers, S::Tu, kNotFog, 100, 0, "100", Define::Color_Tu, true, 0},
    {T::Archers, S::Huo, {W::Sun}, 240, 0, "240", Define::Color_Huo, true, 0},
    {T::Archers, S::Huo, {W::Rain}, 160, 0, "160", Define::Color_Huo, true, 0},
    {T::Archers, S::Huo, kMild, 200, 0, "200", Define::Color_Huo, true, 0},
    {T::Archers, S::Bing, {W::Snow}, 120, 0, "120", Define::Color_Bing, true, 0},
    {T::Archers, S::Bing, kNotSnow, 100, 0, "100", Define::Color_Bing, true, 0},

    {T::Ballista, S::PuGong, kAll, 0, 0, kImmune, std::nullopt, false, 0},
    {T::Ballista, S::Lei, kAll, 0, 0, kImmune, std::nullopt, false, 0},
    {T::Ballista, S::Feng, kAll, 0, 0, kImmune, std::nullopt, false, 0},
    {T::Ballista, S::Bing, kAll, 0, 0, kImmune, std::nullopt, false, 0},
    {T::Ballista, S::Tu, {W::Fog}, 200, 0, "200", Define::Color_Tu, true, 0},
    {T::Ballista, S::Tu, kNotFog, 200, 0, "200", Define::Color_Tu, true, 0},
    {T::Ballista, S::Huo, {W::Sun}, 180, 0, "180", Define::Color_Huo, true, 0},
    {T::Ballista, S::Huo, {W::Rain}, 120, 0, "120", Define::Color_Huo, true, 0},
    {T::Ballista, S::Huo, kMild, 150, 0, "150", Define::Color_Huo, true, 0},

    {T::Cavalry, S::PuGong, kAll, 100, 0, "100", std::nullopt, true, 0},
    {T::Cavalry, S::Lei, kAll, 100, 0, "100", std::nullopt, true, 0},
    {T::Cavalry, S::Tu, kAll, 100, 0, "100", std::nullopt, true, 0},
    {T::Cavalry, S::Huo, kAll, 100, 0, "100", std::nullopt, true, 0},
    {T::Cavalry, S::Feng, {W::Wind}, 0, 0, kBlownAway, std::nullopt, false, 0},
    {T::Cavalry, S::Feng, kCalm, 100, 0, "100", std::nullopt, true, 0},
    {T::Cavalry, S::Bing, kAll, 100, 0, "100", std::nullopt, true, 0},

    {T::Artillery, S::PuGong, kAll, 100, 0, "100", Define::Color_Bing, true, 0},
    {T::Artillery, S::Lei, kAll, 0, 0, kImmune, std::nullopt, false, 0},
    {T::Artillery, S::Feng, kAll, 0, 0, kImmune, std::nullopt, false, 0},
    {T::Artillery, S::Tu, kAll, 0, 0, kImmune, std::nullopt, false, 0},
    {T::Artillery, S::Huo, kAll, 0, 0, kImmune, std::nullopt, false, 0},
    {T::Artillery, S::Bing, kAll, 200, 0, "200", Define::Color_Bing, true, 0},

    {T::Drumming, S::PuGong, kAll, 100, 0, "100", kWhite, true, 0},
    {T::Drumming, S::Lei, {W::Rain}, 0, 0, "120", Define::Color_Lei, true, 0},
    {T::Drumming, S::Lei, {W::Sun}, 80, 0, "80", Define::Color_Lei, true, 0},
    {T::Drumming, S::Lei, kMild, 100, 0, "100", Define::Color_Lei, true, 0},
    {T::Drumming, S::Feng, {W::Wind}, 0, 0, kBlownAway, std::nullopt, false, 0},
    {T::Drumming, S::Feng, kCalm, 100, 0, "100", Define::Color_Bing, true, 0},
    {T::Drumming, S::Tu, {W::Fog}, 100, 0, "100", Define::Color_Tu, true, 0},
    {T::Drumming, S::Tu, kNotFog, 100, 0, "100", Define::Color_Tu, true, 0},
    {T::Drumming, S::Huo, {W::Sun}, 120, 0, "120", Define::Color_Huo, true, 0},
    {T::Drumming, S::Huo, {W::Rain}, 80, 0, "80", Define::Color_Huo, true, 0},
    {T::Drumming, S::Huo, kMild, 100, 0, "100", Define::Color_Huo, true, 0},
    {T::Drumming, S::Bing, {W::Snow}, 120, 0, "120", Define::Color_Bing, true, 0},
    {T::Drumming, S::Bing, kNotSnow, 100, 0, "100", Define::Color_Bing, true, 0},

    {T::Leader, S::PuGong, kAll, 70, 0, "70", kWhite, true, 70},
    {T::Leader, S::Lei, kAll, 80, 0, "80", Define::Color_Lei, true, 80},
    {T::Leader, S::Feng, kAll, 80, 0, "80", Define::Color_Feng, true, 80},
    {T::Leader, S::Tu, kAll, 80, 0, "80", Define::Color_Tu, true, 80},
    {T::Leader, S::Huo, kAll, 80, 0, "80", Define::Color_Huo, true, 80},
    {T::Leader, S::Bing, kAll, 80, 0, "80", Define::Color_Bing, true, 0},
};

}  // namespace

TEST_F(TroopReactionTest, EveryTroopTakesEveryElementInEveryWeatherByItsOwnTable) {
    for (const HitCase& c : kHitCases) {
        for (W weather : c.weathers) {
            SCOPED_TRACE(std::string(NameOf(c.troop)) + " hit by " + std::string(NameOf(c.element)) + " in " +
                         std::string(NameOf(weather)));
            SetWeather(weather);
            EnemyPtr e = Troop(c.troop, {0, 1300});
            // Taken before the hit so that the loss can be worked out: 800 for a shield bearer, 80
            // percent of his 1000 hit points, and 0 for the others.
            float shield = ShieldOf(e);
            Hit(e, c.element, 100);
            std::vector<ShownHud> huds = TakeHuds();
            // A blown away troop leaves the manager at once without a number. Its hit points are
            // untouched, so the checks after the branch hold for it with a loss of 0.
            if (c.shown == kBlownAway) {
                EXPECT_FALSE(Mgr().Contains(e));
                EXPECT_TRUE(huds.empty());
            } else {
                EXPECT_TRUE(Mgr().Contains(e));
                ASSERT_EQ(huds.size(), 1u);
                EXPECT_EQ(huds[0].text, c.shown);
                if (c.colour) {
                    EXPECT_EQ(huds[0].color, *c.colour);
                }
            }
            EXPECT_NEAR(1000 - e->CurrHp(), c.hpLost, 0.01f);
            EXPECT_NEAR(shield - ShieldOf(e), c.shieldLost, 0.01f);
            EXPECT_NEAR(BarLost(e), c.barLost, 0.01f);
            EXPECT_EQ(SoundsPlaying() > 0, c.sound);
            NextCase();
        }
    }
}

TEST_F(TroopReactionTest, TheHeroSkillFlashesEveryTroopInRedAndMeetsTheShieldButNotTheBar) {
    struct Case {
        T troop;
        float hpLost, shieldLost;
        std::optional<eng::Color> colour;
    };
    const Case cases[] = {
        {T::Hypaspist, 0, 200, kRed},       {T::Archers, 200, 0, kRed},   {T::Ballista, 200, 0, kRed},
        {T::Cavalry, 200, 0, std::nullopt}, {T::Artillery, 200, 0, kRed}, {T::Drumming, 200, 0, kRed},
        {T::Leader, 200, 0, kRed},
    };
    // Only att is set. The 200 reaches every troop unscaled, even the ballista and the artillery,
    // which are immune to several elements.
    SkillData hero;
    hero.att = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.troop)));
        EnemyPtr e = Troop(c.troop, {0, 1300});
        float shield = ShieldOf(e);
        e->OnHitByHeroSkill(hero);
        std::vector<ShownHud> huds = TakeHuds();
        ASSERT_EQ(huds.size(), 1u);
        EXPECT_EQ(huds[0].text, "200");
        if (c.colour) {
            EXPECT_EQ(huds[0].color, *c.colour);
        }
        EXPECT_NEAR(1000 - e->CurrHp(), c.hpLost, 0.01f);
        EXPECT_NEAR(shield - ShieldOf(e), c.shieldLost, 0.01f);
        // Holds for the leader too: he loses 200 hit points while his bar stays full.
        EXPECT_FLOAT_EQ(BarLost(e), 0);
        EXPECT_GT(SoundsPlaying(), 0);
        NextCase();
    }
}

// 100 hit points give a shield of 80. The first 50 leave 30 of it. The second 50 is more than the
// shield has left, so the shield drops to 0 and the hit points lose the full 50, not 20; after
// that the shield plays no part.
TEST_F(TroopReactionTest, AShieldOfEightyTakesTwoHitsOfFiftyAndTheSecondCostsItsWholeDamage) {
    EnemyPtr e = Troop(T::Hypaspist, {0, 1300}, 100);
    auto& bearer = dynamic_cast<Hypaspist&>(*e);
    EXPECT_FLOAT_EQ(bearer.shieldHp, 80);
    Frames(1);
    ASSERT_EQ(SkeletonOf(e)->CurrentAnimation(), "1");
    Hit(e, S::PuGong, 50);
    EXPECT_EQ(TakeHudTexts(), std::vector<std::string>{"50"});
    EXPECT_FLOAT_EQ(bearer.shieldHp, 30);
    EXPECT_FLOAT_EQ(e->CurrHp(), 100);
    EXPECT_TRUE(bearer.hasShield());
    EXPECT_EQ(SkeletonOf(e)->CurrentAnimation(), "1");
    // Longer than a hit flash, which is over within a quarter of a second, so the next hit meets a
    // troop that has finished flashing.
    Seconds(0.3f);
    Hit(e, S::PuGong, 50);
    EXPECT_FLOAT_EQ(e->CurrHp(), 50) << "not just the 20 beyond the shield";
    EXPECT_FLOAT_EQ(bearer.shieldHp, 0);
    EXPECT_FALSE(bearer.hasShield());
    EXPECT_EQ(SkeletonOf(e)->CurrentAnimation(), "3") << "walking on without the shield";
    Seconds(0.3f);
    Hit(e, S::PuGong, 10);
    EXPECT_FLOAT_EQ(e->CurrHp(), 40) << "from now on every hit costs its whole damage";
    EXPECT_FLOAT_EQ(bearer.shieldHp, 0);
    // The message names the troop to be healed. 40 + 30 = 70 stays under the starting 100.
    MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, e->SelfRef(), 30.0f);
    EXPECT_FLOAT_EQ(e->CurrHp(), 70);
    EXPECT_FLOAT_EQ(bearer.shieldHp, 0) << "a heal gives hit points back, never the shield";
}

TEST_F(TroopReactionTest, OnlyTheFlashMeetsTheShieldBurnThrustFreezeAndChainGoStraightThrough) {
    // The chain's 264 is the 240 of lightning in rain plus the bearer's own shock of 24, a tenth
    // of it. Were the shield in the way, its 800 would absorb any of these sums.
    struct Case {
        W weather;
        S element;
        float hpLost;  // after the reaction has run its course
    };
    // The burn: 180 and 90; the thrust: 100 and 20; the freeze: 120; the chain: its own shock and 240.
    const Case cases[] = {
        {W::Sun, S::Huo, 270}, {W::Fog, S::Tu, 120}, {W::Snow, S::Bing, 120}, {W::Rain, S::Lei, 264}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.element)) + " in " + std::string(NameOf(c.weather)));
        SetWeather(c.weather);
        EnemyPtr e = Troop(T::Hypaspist, {0, 1300});
        Hit(e, c.element, 100);
        // Long enough for the second bite and for the chain to end. The freeze is still on at this
        // point, which does not matter as its loss falls at once.
        Seconds(1.5f);
        EXPECT_NEAR(1000 - e->CurrHp(), c.hpLost, 0.01f);
        EXPECT_FLOAT_EQ(ShieldOf(e), 800) << "the shield is whole";
        NextCase();
    }
}

// The second bite is half of the first: archers in sun take 240 and 120, 360 in all, and the
// ballista's thrust 200 and 100. The shield bearer's thrust is the exception, 100 and then 20.
TEST_F(TroopReactionTest, BurnsAndThrustsBiteAgainByEachTroopsShareAndLeaveEveryTroopWalkingAt03) {
    struct Case {
        T troop;
        W weather;
        S element;
        std::string second;
        float hpLost;  // both bites
    };
    const Case cases[] = {
        {T::Hypaspist, W::Sun, S::Huo, "灼烧90", 270}, {T::Archers, W::Sun, S::Huo, "灼烧120", 360},
        {T::Ballista, W::Sun, S::Huo, "灼烧90", 270},  {T::Drumming, W::Sun, S::Huo, "灼烧60", 180},
        {T::Hypaspist, W::Fog, S::Tu, "突刺20", 120},  {T::Archers, W::Fog, S::Tu, "突刺50", 150},
        {T::Ballista, W::Fog, S::Tu, "突刺100", 300},  {T::Drumming, W::Fog, S::Tu, "突刺50", 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.troop)) + " " + c.second);
        SetWeather(c.weather);
        EnemyPtr e = Troop(c.troop, {0, 1300});
        Hit(e, c.element, 100);
        TakeHuds();
        std::vector<ShownHud> huds = RecordHuds(1.3f);
        ASSERT_EQ(huds.size(), 1u);
        EXPECT_EQ(huds[0].text, c.second);
        EXPECT_NEAR(1000 - e->CurrHp(), c.hpLost, 0.01f);
        // The shield bearer's own pace is 0.2, the drummer's 0.4 and the ballista's 0.5, so this
        // speed comes from the reaction and not from the troop.
        EXPECT_FLOAT_EQ(e->RunSpeed(), 0.3f) << "whatever the troop's own pace";
        NextCase();
    }
}

TEST_F(TroopReactionTest, AFreezeLastsByTheTroopsRuleAndThawsToTheTroopsOwnSpeed) {
    struct Case {
        T troop;
        W weather;
        S element;
        float damage, hpLost, seconds, thawSpeed;
    };
    // Shield bearers, archers and drummers freeze for 5 seconds, the others here for 2. The
    // horseman also freezes from Feng in fog, where no wind blows him away. The artillery is hit
    // with 50 because ice counts double on it: 100.
    const Case cases[] = {
        {T::Hypaspist, W::Snow, S::Bing, 100, 120, 5, 0.2f},
        {T::Archers, W::Snow, S::Bing, 100, 120, 5, 0.2f},
        {T::Drumming, W::Snow, S::Bing, 100, 120, 5, 0.4f},
        {T::Cavalry, W::Snow, S::Bing, 100, 100, 2, 0.5f},
        {T::Cavalry, W::Fog, S::Feng, 100, 100, 2, 0.5f},
        {T::Artillery, W::Snow, S::Bing, 50, 100, 2, 2.0f},
        {T::Leader, W::Snow, S::Bing, 100, 80, 2, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.troop)) + " hit by " + std::string(NameOf(c.element)) + " in " +
                     std::string(NameOf(c.weather)));
        SetWeather(c.weather);
        EnemyPtr e = Troop(c.troop, {0, 1300});
        Hit(e, c.element, c.damage);
        EXPECT_NEAR(1000 - e->CurrHp(), c.hpLost, 0.01f);
        EXPECT_FLOAT_EQ(e->RunSpeed(), 0.1f);
        EXPECT_EQ(SkeletonOf(e)->color, kIce);
        EXPECT_FLOAT_EQ(SkeletonOf(e)->timeScale, 0.2f);
        // Looks 0.1 seconds before the freeze is due to end and again 0.05 seconds after, which
        // pins its length without relying on the exact frame.
        Seconds(c.seconds - 0.1f);
        EXPECT_FLOAT_EQ(e->RunSpeed(), 0.1f);
        Seconds(0.15f);
        EXPECT_FLOAT_EQ(e->RunSpeed(), c.thawSpeed);
        EXPECT_EQ(SkeletonOf(e)->color, kWhite);
        EXPECT_FLOAT_EQ(SkeletonOf(e)->timeScale, 1);
        NextCase();
    }
}

TEST_F(TroopReactionTest, AHitFlashEndsAtEachTroopsOwnPaceEvenWhenTheTroopWasSlowed) {
    struct Case {
        T troop;
        S element;
        float speed;
    };
    // The ballista is hit with Tu because it is immune to PuGong and would not flash.
    const Case cases[] = {{T::Hypaspist, S::PuGong, 0.2f}, {T::Archers, S::PuGong, 0.2f},
                          {T::Ballista, S::Tu, 0.5f},      {T::Cavalry, S::PuGong, 0.5f},
                          {T::Artillery, S::PuGong, 2.0f}, {T::Drumming, S::PuGong, 0.4f},
                          {T::Leader, S::PuGong, 0.3f}};
    // Earth thrusts only in fog, so in snow both elements used here give a plain flash.
    SetWeather(W::Snow);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.troop)));
        EnemyPtr e = Troop(c.troop, {0, 1300});
        // Slower than each pace in the table, so a flash that gave back the speed from before the
        // hit would be caught.
        e->SetRunSpeed(0.05f);
        Hit(e, c.element, 10);
        EXPECT_EQ(SkeletonOf(e)->color, kGrey);
        EXPECT_FLOAT_EQ(e->RunSpeed(), e->OrigRunSpeed()) << "a request to stop walks on at the base speed";
        // The flash ends between 0.15 and 0.25 seconds after the hit.
        Seconds(0.15f);
        EXPECT_EQ(SkeletonOf(e)->color, kGrey);
        Seconds(0.1f);
        EXPECT_EQ(SkeletonOf(e)->color, kWhite);
        EXPECT_FLOAT_EQ(e->RunSpeed(), c.speed);
        NextCase();
    }
}

TEST_F(TroopReactionTest, AKillingFlashLeavesEveryTroopGreyAndSomeFlashEvenTheDead) {
    struct Case {
        T troop;
        S element;
        bool flashesTheDead;  // no look at the hit points first
    };
    const Case cases[] = {{T::Hypaspist, S::PuGong, true},  {T::Archers, S::PuGong, false},
                          {T::Ballista, S::Tu, false},      {T::Cavalry, S::PuGong, true},
                          {T::Artillery, S::PuGong, false}, {T::Drumming, S::PuGong, false},
                          {T::Leader, S::PuGong, true}};
    SetWeather(W::Sun);  // no thrust: earth is a plain flash
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.troop)));
        EnemyPtr e = Troop(c.troop, {0, 1300}, 50);
        if (auto* bearer = dynamic_cast<Hypaspist*>(e.get())) bearer->shieldHp = 0;
        Hit(e, c.element, 100);
        EXPECT_FALSE(Mgr().Contains(e));
        EXPECT_EQ(SkeletonOf(e)->color, kGrey) << "grey before the hit points are touched";
        // A living troop is white again by now; the dead one's flash is not undone.
        Seconds(0.3f);
        EXPECT_EQ(SkeletonOf(e)->color, kGrey) << "and it stays grey";

        EnemyPtr dying = Troop(c.troop, {200, 1300}, 100);
        // A shield of 80 would take the 10 and leave the hit points out of it.
        if (auto* bearer = dynamic_cast<Hypaspist*>(dying.get())) bearer->shieldHp = 0;
        dying->SetCurrHp(0);  // still listed, already at 0
        TakeHuds();
        // The kill above has been counted already, so only the difference tells whether this hit
        // made another death.
        int before = deaths;
        Hit(dying, c.element, 10);
        // A troop that looks at its hit points first drops the hit: no number, no death, still
        // listed. The others flash, show the number and die of it.
        EXPECT_EQ(TakeHuds().size(), c.flashesTheDead ? 1u : 0u);
        EXPECT_EQ(Mgr().Contains(dying), !c.flashesTheDead);
        EXPECT_EQ(deaths - before, c.flashesTheDead ? 1 : 0);
        NextCase();
    }
}

TEST_F(TroopReactionTest, InWindTheFootTroopsAndTheHorsemanBlowAwayAndTheirBodiesGoAtOnce) {
    SetWeather(W::Wind);
    for (T troop : {T::Hypaspist, T::Archers, T::Cavalry, T::Drumming}) {
        SCOPED_TRACE(std::string(NameOf(troop)));
        EnemyPtr e = Troop(troop, {40, 1200});
        eng::Node* body = e->Self();
        // One point of damage cannot kill 1000, so the removal comes from the wind; the hit points
        // stay as they were.
        Hit(e, S::Feng, 1);
        EXPECT_FALSE(Mgr().Contains(e));
        EXPECT_EQ(deaths, 1);
        EXPECT_FLOAT_EQ(e->CurrHp(), 1000);
        Frames(1);
        EXPECT_FALSE(body->ActiveSelf()) << "no half-second delay for the body";
        eng::Node* picture = EnemyRoot()->FindChild("flyDeath(Clone)");
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->ActiveSelf());
        Frames(1);  // the card picture arrives
        eng::Image& image = Need(Need(picture->FindChild("Image")).GetComponent<eng::Image>());
        EXPECT_EQ(Need(image.GetSprite()).name, NameOf(troop));
        Seconds(1);
        EXPECT_FALSE(picture->ActiveSelf());
        // The count runs across rounds, and each round expects exactly 1.
        deaths = 0;
        NextCase();
    }
}

TEST_F(TroopReactionTest, ChainLightningShocksEveryTroopButTheMachinesAndPassesShieldAndBar) {
    SetWeather(W::Rain);
    EnemyPtr struck = Troop(T::Infantry, {0, 1000});
    std::vector<EnemyPtr> around;
    // Seven troops stand 50 apart from x -150 to 150, 50 above the soldier, so the farthest are
    // about 158 units from him.
    float x = -150;
    const T kAround[] = {T::Hypaspist, T::Archers,  T::Ballista, T::Cavalry,
                         T::Artillery, T::Drumming, T::Leader};
    for (T troop : kAround) {
        around.push_back(Troop(troop, {x, 1050}));
        x += 50;
    }
    // Rain raises 100 to 120 and the shock is a tenth of the strike, 12 for everyone it reaches,
    // whatever share of lightning the troop would take itself. The strike's own number is
    // discarded before the recording.
    Hit(struck, S::Lei, 100);
    TakeHuds();
    std::vector<ShownHud> huds = RecordHuds(1.5f);
    ASSERT_EQ(huds.size(), 6u)
        << "the struck soldier and five troops; the ballista and the bomber are passed over";
    for (const ShownHud& h : huds) {
        EXPECT_EQ(h.text, "触电12");
        EXPECT_EQ(h.color, kMagenta) << "the shock's number is the striker's, even on a horseman";
    }
    for (size_t i = 0; i < around.size(); ++i) {
        SCOPED_TRACE(std::string(NameOf(kAround[i])));
        bool machine = kAround[i] == T::Ballista || kAround[i] == T::Artillery;
        EXPECT_NEAR(1000 - around[i]->CurrHp(), machine ? 0 : 12, 0.01f);
    }
    // Positions follow kAround: 0 is the shield bearer and 6 the leader, who did lose 12 hit
    // points in the loop above.
    EXPECT_FLOAT_EQ(ShieldOf(around[0]), 800) << "the shock goes past the shield";
    EXPECT_FLOAT_EQ(BarLost(around[6]), 0) << "and leaves the leader's bar alone";
}

TEST_F(TroopReactionTest, OnlyTheHorsemanAndTheDrummerTurnADrummersHealAway) {
    struct Case {
        T troop;
        bool healed;
    };
    const Case cases[] = {{T::Hypaspist, true}, {T::Archers, true},   {T::Ballista, true},
                          {T::Cavalry, false},  {T::Artillery, true}, {T::Drumming, false},
                          {T::Leader, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.troop)));
        EnemyPtr e = Troop(c.troop, {0, 1300});
        // Makes room for the heal. The artillery is immune to earth, so it goes from 1000 to 1020:
        // a heal does not stop at the starting hit points.
        Hit(e, S::Tu, 100);
        Seconds(0.3f);
        float hp = e->CurrHp();
        float bar = BarLost(e);
        TakeHuds();
        MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, e->SelfRef(), 20.0f);
        EXPECT_FLOAT_EQ(e->CurrHp(), hp + (c.healed ? 20 : 0));
        EXPECT_EQ(TakeHudTexts(), c.healed ? std::vector<std::string>{"治疗20"} : std::vector<std::string>{});
        EXPECT_FLOAT_EQ(BarLost(e), bar) << "a bar never rises";
        NextCase();
    }
}

// A floating number is a reused node: the horseman's bare digits and the "免疫" notice are shown in
// white, not in the colour of the number the label showed last.
TEST_F(TroopReactionTest, AHorsemansNumbersAndTheImmuneNoticeAreWhiteOnAReusedLabel) {
    struct Case {
        T troop;
        S element;
        std::string shown;
    };
    for (const Case& c : {Case{T::Cavalry, S::Lei, "100"}, Case{T::Ballista, S::PuGong, kImmune}}) {
        SCOPED_TRACE(c.shown);
        // Lets numbers still on screen go back to the pool before it is emptied.
        Seconds(0.6f);
        NodePool::Instance()->ClearAll();  // the orange number's node is the only one to reuse
        EnemyPtr soldier = Troop(T::Infantry, {-200, 1300});
        Hit(soldier, S::Huo, 100);  // an orange number
        Seconds(0.6f);              // back in the pool
        TakeHuds();
        EnemyPtr e = Troop(c.troop, {200, 1300});
        Hit(e, c.element, 100);
        std::vector<ShownHud> huds = TakeHuds();
        ASSERT_EQ(huds.size(), 1u);
        EXPECT_EQ(huds[0].text, c.shown);
        EXPECT_EQ(huds[0].color, kWhite);
        NextCase();
    }
}

TEST_F(TroopReactionTest, ForTheHorsemanRainMakesNoChainAndSunshineNoBurn) {
    SetWeather(W::Rain);
    EnemyPtr horseman = Troop(T::Cavalry, {0, 1300});
    // 60 units away, well within the distance the lightning covers in the chain test.
    EnemyPtr neighbour = Troop(T::Infantry, {60, 1300});
    Hit(horseman, S::Lei, 100);
    EXPECT_FLOAT_EQ(horseman->CurrHp(), 900);
    TakeHuds();
    // A shock or a second bite would put up a number in this time.
    EXPECT_TRUE(RecordHuds(1.5f).empty());
    EXPECT_FLOAT_EQ(horseman->CurrHp(), 900);
    EXPECT_FLOAT_EQ(neighbour->CurrHp(), 1000);

    // The same horseman goes on, so his hit points run 1000, 900, 800.
    SetWeather(W::Sun);
    Hit(horseman, S::Huo, 100);
    EXPECT_FLOAT_EQ(horseman->CurrHp(), 800);
    TakeHuds();
    EXPECT_TRUE(RecordHuds(1.5f).empty());
    EXPECT_FLOAT_EQ(horseman->CurrHp(), 800);
    EXPECT_EQ(CountActive(EnemyRoot(), "zhuoshao"), 0);
}

// The bar is lowered by each listed hit and never copied from the hit points. PuGong takes 70 from
// both, ice takes 80 from the hit points alone, Feng 80 from both: 770 hit points with the bar at
// 1000 - 70 - 80 = 850. The heal of 100 then gives 870 and leaves the bar at 0.85.
TEST_F(TroopReactionTest, ALeadersBarFollowsTheFiveListedHitsOnly) {
    EnemyPtr leader = Troop(T::Leader, {0, 1300});
    EnemyView& bar = Need(BarOf(leader), "the leader's bar");
    EXPECT_FLOAT_EQ(Need(bar.blood.get()).FillAmount(), 1);
    Hit(leader, S::PuGong, 100);
    EXPECT_FLOAT_EQ(leader->CurrHp(), 930);
    EXPECT_NEAR(Need(bar.blood.get()).FillAmount(), 0.93f, 1e-5f);
    Hit(leader, S::Bing, 100);
    EXPECT_FLOAT_EQ(leader->CurrHp(), 850);
    EXPECT_NEAR(Need(bar.blood.get()).FillAmount(), 0.93f, 1e-5f) << "ice leaves the bar where it was";
    SetWeather(W::Wind);
    Hit(leader, S::Feng, 100);
    EXPECT_TRUE(Mgr().Contains(leader)) << "no wind blows a leader away";
    EXPECT_FLOAT_EQ(leader->CurrHp(), 770);
    EXPECT_NEAR(Need(bar.blood.get()).FillAmount(), 0.85f, 1e-5f);
    Seconds(3);
    MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, leader->SelfRef(), 100.0f);
    EXPECT_FLOAT_EQ(leader->CurrHp(), 870);
    EXPECT_NEAR(Need(bar.blood.get()).FillAmount(), 0.85f, 1e-5f) << "healing never raises the bar";
}
