#include <gtest/gtest.h>

#include <string>

#include "engine/store/SettingsStore.h"
#include "game/data/LevelStars.h"
#include "support/BattleScreenFixture.h"

namespace {
const std::string kMain = "MainPanel";
const std::string kMap = "LevelMapPanel";
const std::string kSettlement = "SettlementPanel";
const std::string kTip = "TipPanel";
constexpr int kLevels = 8;
}  // namespace

// A campaign of eight levels of three foot soldiers each, the newest unlocked being the 8th: a level
// chosen on the map is played from the main panel's start button and settled as the battle
// controller settles it.
class LevelMapScenarioTest : public BattleScreenFixture {
protected:
    void SetUp() override {
        BattleScreenFixture::SetUp();
        auto& waves = DataMgr::Instance().waveDatas;
        waves.clear();
        for (int level = 1; level <= kLevels; ++level)
            waves.push_back(EnemyWaveData{{level}, 3, 1, 1});
        DataSave::wave = DataSave::CurrenWave = kLevels;
        DataSave::SetCoin(0);
        Ui().ShowPanel(kMain);
    }
    // The level chosen on the map, then its battle won after `damage` to the 5000-point wall; the
    // coins it paid.
    float PlayFromTheMap(int level, float damage) {
        EXPECT_TRUE(Tap(kMain, "levelBar/levelText"));
        Frames(2);  // the cells' template arrives
        EXPECT_TRUE(Tap(kMap, "grid/Viewport/Content/level" + std::to_string(level)));
        EXPECT_FALSE(Shown(kMap));
        EXPECT_EQ(DataSave::CurrenWave, level);
        float before = DataSave::Coin();
        EXPECT_TRUE(Tap(kMain, "startGame"));
        Kills(2);
        if (damage > 0) Blow(damage);
        Kills(1);
        Seconds(2.1f);  // the victory is due 2 s after the last kill
        EXPECT_TRUE(Shown(kSettlement));
        float paid = DataSave::Coin() - before;
        EXPECT_EQ(Text(kSettlement, "board/allCoin"), std::to_string(static_cast<int>(paid)));
        EXPECT_TRUE(Tap(kSettlement, "back"));
        if (Shown(kTip)) {
            EXPECT_TRUE(Tap(kTip, "window/okBtn"));
        }
        EXPECT_TRUE(Shown(kMain));
        return paid;
    }
};

// A level won before is played again from the map: it pays with its own number for the level bonus
// (so an old level pays little), unlocks nothing, and raises the level's best stars, which the store
// keeps; a worse replay keeps the best. The newest level still pays with the level it unlocks.
TEST_F(LevelMapScenarioTest, ALevelPlayedAgainFromTheMapPaysByItsNumberAndKeepsItsBestStars) {
    LevelStars::Keep(5, 1);
    // Level 5's bonus is 25: life 25 + 10, an untouched wall 25 + 50, three kills 25 + 3.
    EXPECT_FLOAT_EQ(PlayFromTheMap(5, 0), 138);
    EXPECT_EQ(DataSave::wave, kLevels) << "a replay unlocks nothing";
    EXPECT_EQ(DataSave::CurrenWave, 5) << "and the replayed level stays selected";
    EXPECT_EQ(LevelStars::Best(5), 3);
    EXPECT_EQ(eng::SettingsStore::Current().GetString(DataSave::kLevelStarsKey), "00003");
    EXPECT_EQ(Text(kMain, "levelBar/levelText"), "当前关卡：5");
    EXPECT_EQ(Get<eng::Image>(kMain, "levelBar/levelStars/star3")->SpriteName(), "star");

    // A wall at 40 %: one star, which does not lower the best; the damaged wall's bonus is lost.
    EXPECT_FLOAT_EQ(PlayFromTheMap(5, 3000), 88);
    EXPECT_EQ(LevelStars::Best(5), 3);
    EXPECT_EQ(eng::SettingsStore::Current().GetString(DataSave::kLevelStarsKey), "00003");

    // Level 1 pays 5 for its bonus: 15 + 55 + 8.
    EXPECT_FLOAT_EQ(PlayFromTheMap(1, 0), 78);

    // The newest level unlocks the next, and its bonus is the new level's: 9 × 5.
    EXPECT_FLOAT_EQ(PlayFromTheMap(kLevels, 0), 55 + 95 + 48);
    EXPECT_EQ(DataSave::wave, kLevels + 1);
    EXPECT_EQ(DataSave::CurrenWave, kLevels + 1);
}
