/*
 * Loads one asset template for each weather state, using the state's name as the key, and
 * instantiates it under the fixture's scene root, so a missing template or an effect without child
 * nodes fails with that name.
 */
#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/Template.h"
#include "game/data/GameTypes.h"
#include "support/GameFixture.h"

class WeatherEffectTest : public GameFixture {};

TEST_F(WeatherEffectTest, EveryWeatherHasAnEffectTemplateThatBuilds) {
    eng::AssetSystem assets;
    const char* root = std::getenv("SC_TEST_ASSETS");
    assets.SetRoots({root ? root : SC_SOURCE_ASSETS});
    for (WeatherState w : kAllWeatherStates) {
        std::string key(NameOf(w));
        std::shared_ptr<eng::Template> t = assets.LoadNow<eng::Template>(key);
        ASSERT_TRUE(t) << key;
        eng::Node* n = t->Instantiate(scene->Root());
        ASSERT_TRUE(n) << key;
        EXPECT_GT(n->ChildCount(), 0) << key;
    }
}
