/*
 * Follows the weather of a battle and the effect node that goes with it. ChangeWeather sets the
 * state at once, while the effect's template is loaded and appears under the effect root in a
 * later frame, so the tests run frames between a change and a look at the node. The fixture writes
 * a minimal template for each weather, named after it, which lets a test recognise an effect by
 * its node name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/AssetSystem.h"
#include "engine/scene/Node.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/Define.h"
#include "support/DataFixture.h"

// The weather of a battle and its effect node under the effect root.
class WeatherMgrTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        for (WeatherState w : kAllWeatherStates) {
            std::string name(NameOf(w));
            Write("templates/" + name + ".json", R"({"name": ")" + name + R"("})");
        }
        // Not handed to WeatherMgr here; the tests expect effects to turn up under it all the
        // same.
        effectRoot = scene->CreateNode("effectRoot");
    }
    int Effects() const { return effectRoot->ChildCount(); }

    eng::Node* effectRoot = nullptr;
};

TEST_F(WeatherMgrTest, StartsSunnyAndInitSetsFogWithoutAnEffect) {
    WeatherMgr& weather = WeatherMgr::Instance();
    EXPECT_EQ(weather.GetCurrentWeather(), WeatherState::Sun);
    weather.Init();
    EXPECT_EQ(weather.GetCurrentWeather(), WeatherState::Fog);
    Frames(2);
    EXPECT_EQ(Effects(), 0);
    // Init sets the state without asking for a template, so even after two frames there is no
    // node.
    EXPECT_FALSE(weather.effectGo.alive());
}

TEST_F(WeatherMgrTest, ADifferentWeatherReplacesTheEffectWhenTheNewOneArrives) {
    WeatherMgr& weather = WeatherMgr::Instance();
    weather.Init();
    weather.ChangeWeather(WeatherState::Snow);
    EXPECT_EQ(weather.GetCurrentWeather(), WeatherState::Snow);
    EXPECT_EQ(Effects(), 0);  // the template arrives in a later frame
    Frames(1);
    ASSERT_EQ(Effects(), 1);
    eng::Node* snowNode = weather.effectGo.get();
    ASSERT_NE(snowNode, nullptr);
    EXPECT_EQ(snowNode->Name(), "Snow(Clone)");
    EXPECT_EQ(snowNode->Parent(), effectRoot);
    // Destroying the node leaves the raw pointer dangling after the next frame; the NodeRef can
    // still be asked whether it is alive.
    eng::NodeRef snow = snowNode;

    weather.ChangeWeather(WeatherState::Rain);
    EXPECT_TRUE(snowNode->DestroyRequested());  // destroyed before the new one is requested
    Frames(1);
    EXPECT_FALSE(snow.alive());
    ASSERT_EQ(Effects(), 1);
    ASSERT_TRUE(weather.effectGo.alive());
    EXPECT_EQ(effectRoot->Child(0)->Name(), "Rain(Clone)");
    EXPECT_EQ(weather.effectGo.get(), effectRoot->Child(0));
}

TEST_F(WeatherMgrTest, TheSameWeatherAgainKeepsTheStateWithoutAnEffect) {
    WeatherMgr& weather = WeatherMgr::Instance();
    weather.ChangeWeather(WeatherState::Wind);
    Frames(1);
    ASSERT_EQ(Effects(), 1);
    // Back at the main panel every child of the effect root is destroyed.
    effectRoot->Child(0)->Destroy();
    Frames(1);
    ASSERT_EQ(Effects(), 0);

    // The state is already Wind, so no template is requested even though the node is gone. The
    // pending count of zero shows that nothing is merely still on its way.
    weather.ChangeWeather(WeatherState::Wind);
    Frames(2);
    EXPECT_EQ(weather.GetCurrentWeather(), WeatherState::Wind);
    EXPECT_EQ(Effects(), 0);
    EXPECT_EQ(eng::AssetSystem::Instance().PendingCount(), 0u);
}

TEST_F(WeatherMgrTest, OnlyTheLatestOfTwoQuickChangesShowsItsEffect) {
    WeatherMgr& weather = WeatherMgr::Instance();
    weather.ChangeWeather(WeatherState::Snow);
    weather.ChangeWeather(WeatherState::Rain);
    // Both templates were requested before this frame. The Snow one must be dropped on arrival, or
    // two effects would stand side by side.
    Frames(1);
    ASSERT_EQ(Effects(), 1);
    EXPECT_EQ(effectRoot->Child(0)->Name(), "Rain(Clone)");
}

TEST_F(WeatherMgrTest, TheEffectParentCanBeSetByTheGameEntry) {
    eng::Node* other = scene->CreateNode("battleEffects");
    WeatherMgr& weather = WeatherMgr::Instance();
    weather.SetEffectParent(other);
    weather.ChangeWeather(WeatherState::Rain);
    Frames(1);
    EXPECT_EQ(other->ChildCount(), 1);
    EXPECT_EQ(Effects(), 0);
}

TEST_F(WeatherMgrTest, ARandomDrawCallsBackAtOnceAndReachesEveryWeather) {
    WeatherMgr& weather = WeatherMgr::Instance();
    weather.Init();
    std::set<WeatherState> seen;
    // If the five weathers are equally likely, 200 draws miss one of them with a chance of about 5
    // x 0.8^200, which is practically nil.
    for (int i = 0; i < 200; ++i) {
        bool called = false;
        weather.SetRandomWeather([&] {
            called = true;
            seen.insert(weather.GetCurrentWeather());
        });
        // No frame runs between the draw and this check, so the callback has to be called inside
        // SetRandomWeather, with the new weather already set.
        EXPECT_TRUE(called);
        EXPECT_NE(Define::WeatherInfoMap.Find(weather.GetCurrentWeather()), nullptr);
    }
    EXPECT_EQ(seen.size(), 5u);
    weather.SetRandomWeather(nullptr);  // an empty callback is fine
}

TEST_F(WeatherMgrTest, AFirstDrawOfFogMakesNoEffect) {
    // Look for a seed whose first draw is fog, the weather Init set.
    for (uint64_t seed = 1; seed < 200; ++seed) {
        eng::Random::Seed(seed);
        if (eng::Random::Range(0, 5) != ToInt(WeatherState::Fog)) continue;
        // The probe above used up the first number, so the seed is set again to make
        // SetRandomWeather draw that same number.
        eng::Random::Seed(seed);
        WeatherMgr& weather = WeatherMgr::Instance();
        weather.Init();
        weather.SetRandomWeather(nullptr);
        EXPECT_EQ(weather.GetCurrentWeather(), WeatherState::Fog);
        Frames(2);
        // Init already set Fog, so the draw counts as the same weather and requests no effect.
        EXPECT_EQ(Effects(), 0);
        return;
    }
    // Without this the test would pass without having checked anything.
    FAIL() << "no seed draws fog first";
}
