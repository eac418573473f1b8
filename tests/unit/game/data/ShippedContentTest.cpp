/*
 * Loads the shipped tables through DataMgr and checks how their rows fit together. A wave row
 * names a campaign level, a troop type, a count and a row of the enemy table; skill rows are found
 * by their type together with an id or one of four upgrade levels. The tests only read, and they
 * share the loaded manager through Data(). A failure can therefore come from an edited table as
 * well as from changed loading code.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "game/data/DataMgr.h"
#include "game/data/GameTypes.h"
#include "game/enemies/TroopCatalogue.h"
#include "support/DataFixture.h"

// The tables the game ships with load whole and make a campaign that teaches one troop type at a time.
class ShippedContentTest : public DataFixture {
protected:
    // The listener goes in before the frames run, so that it hears the load end; the two frames
    // give the load time to finish before a test reads the tables.
    void SetUp() override {
        DataFixture::SetUp();
        DataMgr& mgr = DataMgr::Instance();
        mgr.AddListance([this] { ++loaded; });
        Frames(2);
    }
    static DataMgr& Data() { return DataMgr::Instance(); }
    // The first level in which each troop type marches.
    static std::map<int, int> FirstLevelOfType() {
        // Keeps the first row met for each type. That is the lowest level only because the rows
        // stand in level order, which the test of the thirty levels checks.
        std::map<int, int> first;
        for (const EnemyWaveData& w : Data().waveDatas)
            if (!first.count(w.type)) first[w.type] = w.id;
        return first;
    }
    int loaded = 0;
};

TEST_F(ShippedContentTest, TheThreeTablesLoadWithoutFaults) {
    // Exactly one call: a second one would mean that the listeners are told of the same load
    // twice.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(Data().IsCompleteLoad());
    EXPECT_FALSE(Data().IsDataDamaged());
    // The log is searched as well as the damage flag, so that a single row left out does not go
    // unnoticed.
    EXPECT_FALSE(eng::Log::Contains("row skipped"));
    EXPECT_FALSE(Data().skillDatas.empty());
    EXPECT_FALSE(Data().enemyDatas.empty());
    EXPECT_FALSE(Data().waveDatas.empty());
}

TEST_F(ShippedContentTest, ThirtyLevelsInOrderEachWithMarchingTroopsOfKnownStrength) {
    EXPECT_EQ(Data().GetMaxWave(), 30);
    // Levels such as 1, 1, 2, 3, 3 pass, while a gap (1, 3) or a step back (2, 1) fails. Starting
    // at 1 would let the table begin with level 2; the loop over all thirty levels below catches
    // that.
    int previous = 1;
    for (const EnemyWaveData& w : Data().waveDatas) {
        EXPECT_TRUE(w.id == previous || w.id == previous + 1) << "level " << w.id << " after " << previous;
        previous = w.id;
        EXPECT_TRUE(HasTroopBehaviour(w.type)) << "level " << w.id << " type " << w.type;
        // The names mislead here: id is the campaign level, while level is the id of a row in the
        // enemy table.
        EXPECT_NE(Data().GetEnemyDataById(w.level), nullptr) << "level " << w.id << " names row " << w.level;
        EXPECT_GT(w.count, 0);
    }
    for (int level = 1; level <= 30; ++level)
        EXPECT_GT(Data().GetAssigWaveCount(level), 0) << level;
}

TEST_F(ShippedContentTest, LevelsGrowFromAboutFifteenToWellOverAHundred) {
    // 14 or more enemies let the first card come at the fourth kill.
    EXPECT_GE(Data().GetAssigWaveCount(1), 14);
    EXPECT_LE(Data().GetAssigWaveCount(1), 16);
    EXPECT_GT(Data().GetAssigWaveCount(30), 100);
    // Two neighbouring levels may be equally large; only a drop fails.
    for (int level = 2; level <= 30; ++level)
        EXPECT_GE(Data().GetAssigWaveCount(level), Data().GetAssigWaveCount(level - 1)) << level;
}

TEST_F(ShippedContentTest, TroopTypesComeInOneAtATimeWithRoomToLearnEach) {
    // The bombers come early, in rushes that bring the hero skill into play; the ballistas, which the
    // basic attack cannot hurt, before the horsemen.
    const CharactorType order[] = {
        CharactorType::Infantry, CharactorType::Hypaspist, CharactorType::Artillery, CharactorType::Archers,
        CharactorType::Ballista, CharactorType::Cavalry,   CharactorType::Drumming};
    // A local copy, because operator[] on a map inserts a 0 for a missing key. A type that never
    // marches would then look present to the count at the end of this test, so the loop asserts
    // that the key exists before it indexes.
    std::map<int, int> first = FirstLevelOfType();
    EXPECT_EQ(first[ToInt(CharactorType::Infantry)], 1);
    // At least one level lies between two newcomers: if one type first marches on level 4, the
    // next may come on level 6 but not on level 5. The loop starts at 1 so that there is a
    // predecessor to compare with.
    for (size_t i = 1; i < std::size(order); ++i) {
        ASSERT_TRUE(first.count(ToInt(order[i]))) << NameOf(order[i]) << " never marches";
        EXPECT_GE(first[ToInt(order[i])], first[ToInt(order[i - 1])] + 2)
            << NameOf(order[i]) << " comes too soon after " << NameOf(order[i - 1]);
    }
    // The seven above, the leader, and any other troop of the catalogue: every marching type marches.
    for (const TroopDescription* troop : TroopCatalogue::All())
        EXPECT_EQ(first.count(ToInt(troop->type)), troop->classes ? 1u : 0u) << NameOf(troop->type);
}

TEST_F(ShippedContentTest, ALeaderClosesEveryFifthLevelAndNoOther) {
    for (int level = 1; level <= 30; ++level) {
        // Ends as the last row of this level in table order, while leader remembers whether any
        // row of the level holds one.
        const EnemyWaveData* last = nullptr;
        bool leader = false;
        for (const EnemyWaveData& w : Data().waveDatas) {
            if (w.id != level) continue;
            last = &w;
            leader = leader || w.type == ToInt(CharactorType::Leader);
        }
        ASSERT_NE(last, nullptr);
        // Works both ways: level 10 without a leader fails, and so does level 7 with one.
        EXPECT_EQ(leader, level % 5 == 0) << "level " << level;
        if (level % 5 == 0) {
            // The leader has to be in the closing row; one followed by another troop in the same
            // level fails.
            EXPECT_EQ(last->type, ToInt(CharactorType::Leader)) << "level " << level;
        }
    }
}

TEST_F(ShippedContentTest, EnemiesGetStrongerWithTheLevels) {
    const EnemyData* first = Data().GetEnemyDataById(1);
    ASSERT_NE(first, nullptr);
    // Two basic-attack bullets (75 to 95 each) bring down a first infantryman.
    EXPECT_GT(first->hp, 95);
    EXPECT_LE(first->hp, 150);
    // A row per level first, then the rows of the bombers' rushes, one per level they come on: those
    // take longer to bring down level after level, while their blasts grow softer late on.
    const size_t levelRows = static_cast<size_t>(Data().GetMaxWave());
    ASSERT_GT(Data().enemyDatas.size(), levelRows);
    for (size_t i = 1; i < Data().enemyDatas.size(); ++i) {
        // The rushes begin a rising series of their own, so their first row is not compared with
        // the last level row.
        if (i == levelRows) continue;
        EXPECT_GE(Data().enemyDatas[i].hp, Data().enemyDatas[i - 1].hp) << "row " << i;
        // Hit points must not fall within either series, but attack is held to that only in the
        // level rows.
        if (i < levelRows) {
            EXPECT_GE(Data().enemyDatas[i].att, Data().enemyDatas[i - 1].att) << "row " << i;
        }
    }
    for (const EnemyWaveData& w : Data().waveDatas)
        if (w.level > static_cast<int>(levelRows)) {
            // A reference past the level rows leads to a row made for the bombers, so no other
            // troop may use one.
            EXPECT_EQ(w.type, ToInt(CharactorType::Artillery)) << "level " << w.id;
        }
}

TEST_F(ShippedContentTest, EverySkillStartsAtLevelOneAndEachUpgradeRowRaisesOneThing) {
    const std::map<SkillType, std::string> icons = {{SkillType::PuGong, "pugong"}, {SkillType::Lei, "lei"},
                                                    {SkillType::Feng, "feng"},     {SkillType::Tu, "tu"},
                                                    {SkillType::Bing, "bing"},     {SkillType::Huo, "huo"}};
    for (SkillType t : kAllSkillTypes) {
        // Ids start over for each skill type, so a row is named by its id and type together; row 1
        // is the skill as it starts.
        const SkillData* start = Data().GetSkillDataById(1, ToInt(t));
        ASSERT_NE(start, nullptr) << NameOf(t);
        EXPECT_EQ(start->attLevel, 1);
        EXPECT_EQ(start->rangeLevel, 1);
        EXPECT_EQ(start->coolLevel, 1);
        EXPECT_EQ(start->peopleLevel, 1);
        EXPECT_GT(start->att, 0);
        EXPECT_GT(start->cooldown, 0);
        EXPECT_GT(start->maxpeople, 0);
        // at throws for a skill type without an entry in the icon map, so a new type needs one
        // there too.
        EXPECT_EQ(start->iconName, icons.at(t));
    }
    EXPECT_EQ(Data().GetSkillDataById(1, ToInt(SkillType::PuGong))->effectName, "bullet");

    for (const SkillData& s : Data().skillDatas) {
        // The starting row has all four levels at 1 and would count 4 below.
        if (s.id == 1) continue;
        // A level column of 0 means that the row leaves that property alone. Each comparison adds
        // 0 or 1: attack level 3 with zeros elsewhere gives 1, a row that raises both attack and
        // range gives 2 and fails.
        int set = (s.attLevel != 0) + (s.rangeLevel != 0) + (s.coolLevel != 0) + (s.peopleLevel != 0);
        EXPECT_EQ(set, 1) << "skill " << s.type << " row " << s.id;
        EXPECT_EQ(s.iconName, icons.at(static_cast<SkillType>(s.type)));
        EXPECT_FALSE(s.effectName.empty());
    }
}

TEST_F(ShippedContentTest, EachElementRisesToAttackLevelTenAndHasSeveralLevelsOfTheRest) {
    // The basic attack is left out; these demands hold for the five elements only.
    for (SkillType t : {SkillType::Lei, SkillType::Feng, SkillType::Tu, SkillType::Bing, SkillType::Huo}) {
        int type = ToInt(t);
        std::string icon = Data().GetSkillDataById(1, type)->iconName;
        // Starts with the attack of row 1 and moves up with each level, so every level has to beat
        // the one before it, not just the start.
        float att = Data().GetSkillDataById(1, type)->att;
        for (int level = 2; level <= 10; ++level) {
            const SkillData* r = Data().GetSkillDataByAttLevel(level, type);
            ASSERT_NE(r, nullptr) << NameOf(t) << " attack level " << level;
            EXPECT_GT(r->att, att);
            att = r->att;
        }
        // Ten is the ceiling: there is no row for an eleventh level.
        EXPECT_EQ(Data().GetSkillDataByAttLevel(11, type), nullptr);
        for (int level = 2; level <= 4; ++level) {
            EXPECT_NE(Data().GetSkillDataByRangeLevel(level, type), nullptr)
                << NameOf(t) << " range " << level;
            ASSERT_NE(Data().GetSkillDataByCoolLevel(level, type), nullptr)
                << NameOf(t) << " cooldown " << level;
            // Level 2 is measured against the starting row and the later ones against the level
            // before. That earlier row is known to exist, as the assertion above has already
            // passed for it.
            EXPECT_LT(Data().GetSkillDataByCoolLevel(level, type)->cooldown,
                      level == 2 ? Data().GetSkillDataById(1, type)->cooldown
                                 : Data().GetSkillDataByCoolLevel(level - 1, type)->cooldown);
        }
        // The strike's look follows the target-count level: "lei1", "lei2", ...
        for (int level = 1; Data().GetSkillDataByPeopleLevel(level, type); ++level)
            EXPECT_EQ(Data().GetSkillDataByPeopleLevel(level, type)->effectName,
                      icon + std::to_string(level));
        // The loop above stops at the first level without a row and would pass even if there were
        // none, so the fourth level is asked for on its own.
        EXPECT_NE(Data().GetSkillDataByPeopleLevel(4, type), nullptr) << NameOf(t);
    }
}

TEST_F(ShippedContentTest, TheEarthBandIsInWorldUnitsAndTheOtherRangesInCanvasUnits) {
    for (const SkillData& s : Data().skillDatas) {
        // A range level of 0 marks a row that does not set the range, so its range is not judged.
        if (s.rangeLevel == 0 || s.type == ToInt(SkillType::PuGong)) continue;
        // A world unit is 100 canvas units, so the earth's limit of 3.0 matches 300 on the canvas.
        // A value entered in the wrong unit, 200 for the earth or 2 for another element, falls
        // outside the bounds.
        if (s.type == ToInt(SkillType::Tu)) {
            EXPECT_GT(s.range, 0.1f);
            EXPECT_LE(s.range, 3.0f) << "earth row " << s.id;
        } else {
            EXPECT_GE(s.range, 100.0f) << "skill " << s.type << " row " << s.id;
            EXPECT_LE(s.range, 500.0f) << "skill " << s.type << " row " << s.id;
        }
    }
}
