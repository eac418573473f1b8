/*
 * Checks how DataMgr turns the text of its three JSON tables into rows, how its lookups choose
 * among them and how it reports bad data. Most tests discard the loads that the manager starts and
 * hand a text straight to OnTableArrived, so the rows are there as soon as the call returns. One
 * test lets the asset system deliver the files instead and has to run frames until they arrive.
 * Damage is read back from the log and from IsDataDamaged.
 */
#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"
#include "game/data/DataMgr.h"
#include "tests/unit/game/DataFixture.h"

// DataMgr's lookups over small tables handed in directly, and its loading through the asset system.
class DataMgrTest : public DataFixture {
protected:
    // The manager with the three loads it starts thrown away, so that only the given texts count.
    DataMgr& Fresh() {
        // Instance comes first because making the manager is what starts the loads; dropping
        // earlier would find nothing to drop, and the shipped tables could later arrive on top of
        // the given text.
        DataMgr& mgr = DataMgr::Instance();
        eng::AssetSystem::Instance().DropPending();
        return mgr;
    }
    DataMgr& WithWaves(const std::string& waves) {
        DataMgr& mgr = Fresh();
        // One table is enough for the lookups, which do not wait for the other two.
        mgr.OnTableArrived(DataMgr::kWaveInfo, &waves);
        return mgr;
    }
    DataMgr& WithSkills(const std::string& skills) {
        DataMgr& mgr = Fresh();
        mgr.OnTableArrived(DataMgr::kSkillInfo, &skills);
        return mgr;
    }
};

TEST_F(DataMgrTest, ALevelOfTwoGroupsQueuesOneEntryPerEnemyInRowOrder) {
    DataMgr& mgr = WithWaves(R"([
        {"id": 2, "count": 4, "type": 1, "level": 1},
        {"id": 3, "count": 5, "type": 1, "level": 2},
        {"id": 3, "count": 2, "type": 4, "level": 7},
        {"id": 4, "count": 9, "type": 1, "level": 3}])");

    // Level 3 has rows of 5 and 2, so the queue holds seven entries: 0 to 4 are type 1 at level 2,
    // 5 and 6 are type 4 at level 7. Levels 2 and 4 surround them to show that neighbouring rows
    // stay out. Each entry stands for a single enemy and carries a count of 0, not the count of
    // its row.
    EXPECT_EQ(mgr.GetAssigWaveCount(3), 7);
    DataMgr::WaveQueue queue = mgr.GetAssignWaveListById(3);
    ASSERT_EQ(queue.size(), 7u);
    for (size_t i = 0; i < queue.size(); ++i) {
        bool infantry = i < 5;
        EXPECT_EQ(queue[i].id, 3);
        EXPECT_EQ(queue[i].count, 0);
        EXPECT_EQ(queue[i].type, infantry ? 1 : 4) << i;
        EXPECT_EQ(queue[i].level, infantry ? 2 : 7) << i;
    }
    EXPECT_EQ(mgr.GetWaveEnemyType(3), (DataMgr::WaveEnemyTypes{{1, 2}, {4, 7}}));

    // The queue is the caller's: emptying it leaves the table as it was.
    queue.clear();
    EXPECT_EQ(mgr.GetAssignWaveListById(3).size(), 7u);
    EXPECT_EQ(mgr.waveDatas[1].count, 5);
}

TEST_F(DataMgrTest, ALevelWithoutRowsHasNoEnemies) {
    DataMgr& mgr = WithWaves(R"([{"id": 1, "count": 3, "type": 1, "level": 1}])");
    EXPECT_EQ(mgr.GetAssigWaveCount(8), 0);
    EXPECT_TRUE(mgr.GetAssignWaveListById(8).empty());
    EXPECT_TRUE(mgr.GetWaveEnemyType(8).empty());
}

TEST_F(DataMgrTest, ALevelsEnemyCountDoesNotWrapAround) {
    DataMgr& mgr = WithWaves(R"([
        {"id": 3, "count": 2147483647, "type": 1, "level": 2},
        {"id": 3, "count": 2147483647, "type": 4, "level": 7}])");
    // The two counts add up to about twice what an int can hold, so the sum stops at INT_MAX. Only
    // the count is asked for here, since a queue would need an entry for every one of those
    // enemies.
    EXPECT_EQ(mgr.GetAssigWaveCount(3), INT_MAX);
}

TEST_F(DataMgrTest, TheTypeTableKeepsTheFirstRowOfEachType) {
    DataMgr& mgr = WithWaves(R"([
        {"id": 3, "count": 1, "type": 3, "level": 4},
        {"id": 3, "count": 1, "type": 1, "level": 2},
        {"id": 3, "count": 1, "type": 3, "level": 9}])");
    // Type 3 occurs twice; its first row sets level 4, and the later level 9 is ignored.
    EXPECT_EQ(mgr.GetWaveEnemyType(3), (DataMgr::WaveEnemyTypes{{3, 4}, {1, 2}}));
}

TEST_F(DataMgrTest, TheLastLevelIsTheLastRowsIdNotTheLargest) {
    DataMgr& mgr = WithWaves(R"([
        {"id": 1, "count": 1, "type": 1, "level": 1},
        {"id": 9, "count": 1, "type": 1, "level": 1},
        {"id": 5, "count": 1, "type": 1, "level": 1}])");
    // The order of the rows therefore carries meaning: a row for a lower level added at the end of
    // the table lowers the last level, here to 5 although 9 is present.
    EXPECT_EQ(mgr.GetMaxWave(), 5);
}

TEST_F(DataMgrTest, LookupByIdTakesTheFirstMatchAndByLevelTheLast) {
    DataMgr& mgr = WithSkills(R"([
        {"id": 1, "type": 2, "att": 10, "attLevel": 1},
        {"id": 1, "type": 3, "att": 11, "attLevel": 2},
        {"id": 1, "type": 2, "att": 12, "attLevel": 2},
        {"id": 2, "type": 2, "att": 30, "attLevel": 2},
        {"id": 3, "type": 2, "range": 200, "rangeLevel": 2},
        {"id": 4, "type": 2, "range": 250, "rangeLevel": 2},
        {"id": 5, "type": 2, "cooldown": 3.5, "coolLevel": 2},
        {"id": 6, "type": 2, "maxpeople": 4, "peopleLevel": 2, "effectName": "lei2"}])");

    // Both id and type have to match, since id 1 is used by type 3 as well.
    const SkillData* byId = mgr.GetSkillDataById(1, 2);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->att, 10);  // the earlier of the two rows with id 1

    // Attack level 2 of type 2 occurs with att 12 and 30, and the later row wins. Rows that leave
    // out attLevel hold 0 and do not take part.
    const SkillData* att2 = mgr.GetSkillDataByAttLevel(2, 2);
    ASSERT_NE(att2, nullptr);
    EXPECT_EQ(att2->att, 30);  // the later of the two rows at attack level 2 (of type 2)
    ASSERT_NE(mgr.GetSkillDataByRangeLevel(2, 2), nullptr);
    EXPECT_EQ(mgr.GetSkillDataByRangeLevel(2, 2)->range, 250);
    ASSERT_NE(mgr.GetSkillDataByCoolLevel(2, 2), nullptr);
    EXPECT_FLOAT_EQ(mgr.GetSkillDataByCoolLevel(2, 2)->cooldown, 3.5f);
    ASSERT_NE(mgr.GetSkillDataByPeopleLevel(2, 2), nullptr);
    EXPECT_EQ(mgr.GetSkillDataByPeopleLevel(2, 2)->effectName, "lei2");

    EXPECT_EQ(mgr.GetSkillDataById(1, 6), nullptr);
    // The level is the first argument and the type the second. A row of type 3 at attack level 2
    // exists, so a lookup that swapped the two would find it instead of returning null.
    EXPECT_EQ(mgr.GetSkillDataByAttLevel(3, 2), nullptr);
    EXPECT_EQ(mgr.GetSkillDataByPeopleLevel(2, 3), nullptr);
}

TEST_F(DataMgrTest, EnemyLookupTakesTheFirstRowWithTheId) {
    DataMgr& mgr = Fresh();
    std::string enemies = R"([{"id": 2, "att": 5, "hp": 50}, {"id": 2, "att": 6, "hp": 60}])";
    mgr.OnTableArrived(DataMgr::kEnemyInfo, &enemies);
    // An unknown id gives null, so the pointer is checked before it is used.
    ASSERT_NE(mgr.GetEnemyDataById(2), nullptr);
    EXPECT_EQ(mgr.GetEnemyDataById(2)->hp, 50);
    EXPECT_EQ(mgr.GetEnemyDataById(3), nullptr);
}

TEST_F(DataMgrTest, IntegersAreAcceptedInRealFieldsAndMissingMembersKeepTheirDefaults) {
    DataMgr& mgr = WithSkills(R"([{"id": 1, "type": 4, "att": 80, "range": 0.5, "cooldown": 7}])");
    ASSERT_EQ(mgr.skillDatas.size(), 1u);
    const SkillData& s = mgr.skillDatas[0];
    EXPECT_EQ(s.att, 80.0f);
    EXPECT_EQ(s.range, 0.5f);
    EXPECT_EQ(s.cooldown, 7.0f);
    // An omitted level reads as 0, so such a row cannot be found by a lookup for level 1 or above.
    EXPECT_EQ(s.attLevel, 0);
    EXPECT_EQ(s.maxpeople, 0);
    EXPECT_TRUE(s.effectName.empty());
}

TEST_F(DataMgrTest, ARowWithAMemberOfTheWrongKindIsSkippedAndNamed) {
    DataMgr& mgr = WithWaves(R"([
        {"id": 1, "count": 3, "type": 1, "level": 1},
        {"id": 1, "count": "5", "type": 1, "level": 1},
        {"id": 1, "count": 2, "type": 1.5, "level": 1},
        {"id": 1, "count": 4, "type": 3, "level": 1}])");
    // Rows are numbered from 0 in the log. Row 1 has text for its count and row 2 a fraction for
    // its type; both are left out, and the remaining 3 + 4 give 7. Losing single rows does not
    // count as damaged data, unlike a table that cannot be read at all.
    ASSERT_EQ(mgr.waveDatas.size(), 2u);
    EXPECT_EQ(mgr.GetAssigWaveCount(1), 7);
    EXPECT_FALSE(mgr.IsDataDamaged());
    EXPECT_TRUE(eng::Log::Contains("table waveInfo, row 1, member \"count\""));
    EXPECT_TRUE(eng::Log::Contains("table waveInfo, row 2, member \"type\""));
}

TEST_F(DataMgrTest, TheCompletionCallbackRunsOnceWhenTheLastTableArrives) {
    DataMgr& mgr = Fresh();
    int calls = 0;
    mgr.AddListance([&] { ++calls; });
    std::string empty = "[]";
    mgr.OnTableArrived(DataMgr::kWaveInfo, &empty);
    // A null text stands for a file that could not be found. It still counts as an arrival, or the
    // game would wait for it forever, so the third table completes the load and runs the callback
    // once.
    mgr.OnTableArrived(DataMgr::kSkillInfo, nullptr);
    EXPECT_FALSE(mgr.IsCompleteLoad());
    EXPECT_EQ(calls, 0);
    mgr.OnTableArrived(DataMgr::kEnemyInfo, &empty);
    EXPECT_TRUE(mgr.IsCompleteLoad());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(eng::Log::Contains("xml file:skillInfono exist"));
}

// Through the asset system: a table file that is not JSON still lets the loading finish, and the
// game learns that its data is damaged.
TEST_F(DataMgrTest, ATableThatIsNotJsonCompletesTheLoadAndMarksTheDataDamaged) {
    Write("config/waveInfo.json", "[\n  {\"id\": 1, \"count\": 3,, \"type\": 1}\n]\n");
    int calls = 0;
    DataMgr& mgr = DataMgr::Instance();
    mgr.AddListance([&] { ++calls; });
    EXPECT_FALSE(mgr.IsCompleteLoad());
    // The pending loads are kept this time and arrive while the frames run.
    Frames(2);
    EXPECT_TRUE(mgr.IsCompleteLoad());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mgr.IsDataDamaged());
    EXPECT_EQ(mgr.DataDamagedText(), "游戏数据已损坏，请重新安装游戏。");
    EXPECT_TRUE(mgr.waveDatas.empty());
    EXPECT_TRUE(eng::Log::Contains(
        "table waveInfo is not valid JSON: line 2, column 24: syntax error while parsing object key"));
    // The other two tables are the shipped ones and arrived whole.
    EXPECT_FALSE(mgr.skillDatas.empty());
    EXPECT_FALSE(mgr.enemyDatas.empty());
}

TEST_F(DataMgrTest, ATableThatIsNotAnArrayMarksTheDataDamaged) {
    DataMgr& mgr = Fresh();
    std::string text = R"({"id": 1})";
    // This text is valid JSON, but an object instead of an array, so it passes the parser and is
    // caught by a separate check with its own message.
    mgr.OnTableArrived(DataMgr::kEnemyInfo, &text);
    EXPECT_TRUE(mgr.IsDataDamaged());
    EXPECT_TRUE(eng::Log::Contains("table enemyInfo is not a JSON array"));
}
