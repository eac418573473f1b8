/*
 * Tests two battle modes beside the campaign: endless waves, built by a rule from the tables, and
 * the daily challenge, built from a date. The fixture swaps the loaded tables for small ones whose
 * numbers can be worked out by hand, and drops the mode and the chosen day after a test because
 * both outlive the scene. Tests call the wave and plan builders directly or start a run through
 * the controller, end it with a blow larger than the wall's remaining hit points, and read the
 * result and the stored bests.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/battle/BattleMode.h"
#include "game/battle/DailyChallenge.h"
#include "game/battle/EndlessWaves.h"
#include "game/enemies/PlayerAttri.h"
#include "game/ui/SettlementPanel.h"
#include "support/BattleFixture.h"

namespace {

// Six rows growing by 10 hit points and 1 attack; six levels, each of 120 foot soldiers and 8
// archers of its own row, the last also with a ballista two rows below and a leader.
void SmallTables(DataMgr& data) {
    // Derived rows go too, since a lookup by id finds them beside the table and old ones could
    // answer for the new rows.
    data.enemyDatas.clear();
    data.waveDatas.clear();
    data.derivedEnemyDatas.clear();
    for (int id = 1; id <= 6; ++id) {
        EnemyData row;
        row.id = id;
        // Row 1 has 100 hit points and 10 attack, row 6 has 150 and 15; the same growth carried
        // one row past the table gives 160 and 16.
        row.hp = static_cast<float>(90 + 10 * id);
        row.att = static_cast<float>(9 + id);
        data.enemyDatas.push_back(row);
    }
    for (int level = 1; level <= 6; ++level) {
        data.waveDatas.push_back(EnemyWaveData{{level}, 120, ToInt(CharactorType::Infantry), level});
        data.waveDatas.push_back(EnemyWaveData{{level}, 8, ToInt(CharactorType::Archers), level});
    }
    // Only level 6 has a ballista, so one in an endless wave shows that the wave was drawn from
    // that level.
    data.waveDatas.push_back(EnemyWaveData{{6}, 1, ToInt(CharactorType::Ballista), 4});
    data.waveDatas.push_back(EnemyWaveData{{6}, 1, ToInt(CharactorType::Leader), 6});
}

// troop type -> (count, row) of a wave
std::map<int, std::pair<int, int>> Mix(const EndlessWaves::Wave& wave) {
    std::map<int, std::pair<int, int>> mix;
    for (const EnemyWaveData& g : wave.groups) {
        // A new entry starts at 0 and groups of one type add up. The row is simply the last
        // group's, which describes the wave only while groups of a type share a row.
        auto& [count, row] = mix[g.type];
        count += g.count;
        row = g.level;
    }
    return mix;
}

class BattleModeTest : public BattleFixture {
protected:
    // The base set-up goes first, so that it cannot load its own tables over the small ones.
    void SetUp() override {
        BattleFixture::SetUp();
        SmallTables(DataMgr::Instance());
        BattleMode::Reset();
    }
    void TearDown() override {
        BattleMode::Reset();
        DailyChallenge::SetDay(std::nullopt);
        BattleFixture::TearDown();
    }
    // The run starts as its button has it start: at the next frame's update.
    void StartMode(BattleModeKind kind) {
        // The request only leaves a start pending, so the run must not be read before the frames
        // have carried it out.
        TheAgent().RequestModeStart(kind);
        Frames(2);
        ASSERT_FALSE(TheAgent().HasPendingStart());
    }
};

}  // namespace

// Wave w uses row 6 + w, with 90 + 10 x row hit points and 9 + row attack: wave 5 gives row 11,
// 200 and 20. The source level in these cases is 2 + (w - 1) mod 5, so wave 6 is back at level 2
// and wave 20 draws on level 6. A quarter of 120 and 8 is 30 and 2, while a single ballista stays
// at 1.
TEST_F(BattleModeTest, EndlessWavesGrowBeyondTheTablesLastRowsByTheirRule) {
    constexpr int I = ToInt(CharactorType::Infantry), A = ToInt(CharactorType::Archers),
                  B = ToInt(CharactorType::Ballista), L = ToInt(CharactorType::Leader);
    struct Case {
        int wave, row;
        float hp, att;
        int lateLevel;
        std::map<int, std::pair<int, int>> mix;
    };
    const Case cases[] = {
        // Levels 2 to 6 in turn, a quarter of each group; the table's leader left out.
        {1, 7, 160, 16, 2, {{I, {30, 7}}, {A, {2, 7}}}},
        {4, 10, 190, 19, 5, {{I, {30, 10}}, {A, {2, 10}}}},
        // Every fifth wave a leader; the ballista keeps its two rows below the wave's.
        {5, 11, 200, 20, 6, {{I, {30, 11}}, {A, {2, 11}}, {B, {1, 9}}, {L, {1, 11}}}},
        {6, 12, 210, 21, 2, {{I, {30, 12}}, {A, {2, 12}}}},
        // From the 20th wave the leader comes with another.
        {20, 26, 350, 35, 6, {{I, {30, 26}}, {A, {2, 26}}, {B, {1, 24}}, {L, {2, 26}}}},
        {40, 46, 550, 55, 6, {{I, {30, 46}}, {A, {2, 46}}, {B, {1, 44}}, {L, {2, 46}}}},
    };
    DataMgr& data = DataMgr::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        EndlessWaves::Wave wave = EndlessWaves::Make(data, c.wave);
        EXPECT_EQ(wave.row, c.row);
        EXPECT_FLOAT_EQ(wave.stats.hp, c.hp);
        EXPECT_FLOAT_EQ(wave.stats.att, c.att);
        EXPECT_EQ(wave.lateLevel, c.lateLevel);
        EXPECT_EQ(Mix(wave), c.mix);
        // The queue brings the rows it needs, derived beside the table, which stays as it was.
        DataMgr::WaveQueue queue = EndlessWaves::Queue(data, c.wave);
        EXPECT_EQ(static_cast<int>(queue.size()), wave.count);
        const EnemyData* row = data.GetEnemyDataById(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_FLOAT_EQ(row->hp, c.hp);
        EXPECT_EQ(data.enemyDatas.size(), 6u);
    }
    EXPECT_FALSE(EndlessWaves::ChangesWeather(1));
    EXPECT_FALSE(EndlessWaves::ChangesWeather(3));
    EXPECT_TRUE(EndlessWaves::ChangesWeather(4));
    EXPECT_TRUE(EndlessWaves::ChangesWeather(7));
    EXPECT_FALSE(data.PutDerivedEnemyRow(EnemyData{{3}})) << "a row of the table is never replaced";
}

TEST_F(BattleModeTest, EndlessCardThresholdsStartAgainWithEveryWaveAndTheRunEndsWhenTheWallFalls) {
    DataSave::wave = 7;  // the six levels cleared
    DataSave::CurrenWave = 7;
    StartMode(BattleModeKind::Endless);
    Agent& agent = TheAgent();
    ASSERT_EQ(agent.WaveTotal(), 32);
    for (int wave = 1; wave <= 2; ++wave) {
        SCOPED_TRACE(wave);
        EXPECT_EQ(agent.endlessWave, wave);
        EXPECT_EQ(agent.GetValueSelectCard(), 4);
        std::vector<int> offers;
        // Kill 10 of 32 passes a share of 0.3 and raises the threshold to 8, which kill 16 fills.
        // By kill 31 there are 15 points against a threshold of 16 or more. They must not carry
        // over, or the next wave would offer cards at its first kill.
        for (int kill = 1; kill <= 32; ++kill) {
            Kill();
            if (Shown(Define::Panel_SkillSelect)) {
                offers.push_back(kill);
                CloseCards();
            }
        }
        // 32 enemies a wave: 4 kills a card up to a quarter, 8 from there, 16 past 0.7 (not reached
        // again before the wave's last kill, which earns no experience).
        EXPECT_EQ(offers, (std::vector<int>{4, 8, 16}));
        EXPECT_EQ(agent.wavesHeld, wave);
        EXPECT_FALSE(Shown(Define::Panel_Settlement)) << "no victory in the endless defence";
        // Lets the next wave begin. After the second round a third wave is out but not held, so
        // the result counts 2 waves and 64 kills.
        Seconds(2.1f);
    }
    float coins = DataSave::Coin();
    agent.OnPlayerBeAttackHandler(agent.currHp + 1);
    EXPECT_TRUE(agent.IsSettled());
    ASSERT_TRUE(agent.LastModeResult());
    EXPECT_EQ(agent.LastModeResult()->waves, 2);
    EXPECT_EQ(agent.LastModeResult()->kills, 64);
    EXPECT_EQ(EndlessWaves::BestWaves(), 2);
    EXPECT_EQ(EndlessWaves::BestKills(), 64);
    EXPECT_FLOAT_EQ(DataSave::Coin(), coins + 64) << "the kills are paid as a defeat pays them";
    EXPECT_EQ(DataSave::wave, 7);
    EXPECT_EQ(DataSave::CurrenWave, 7);
    EXPECT_EQ(Store().GetInt(SettlementPanel::PerfectTipKey(7), 0), 0);
    // A shorter run keeps the best.
    EXPECT_FALSE(EndlessWaves::KeepBest(1, 500));
    EXPECT_EQ(EndlessWaves::BestWaves(), 2);
}

// Two plans from one date must agree in the seed and in the parts compared here. Upgrade tables
// are compared as written text, which spares a check for each entry.
TEST_F(BattleModeTest, TheDailyPlanComesFromTheDateAloneAndItsLoadoutLeavesThePlayersRecords) {
    DataMgr& data = DataMgr::Instance();
    DailyChallenge::Plan a = DailyChallenge::MakePlan(data, "2027-01-03");
    DailyChallenge::Plan b = DailyChallenge::MakePlan(data, "2027-01-03");
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.weather, b.weather);
    EXPECT_EQ(a.rowShift, b.rowShift);
    EXPECT_EQ(UpgradeTableText::Write(a.base), UpgradeTableText::Write(b.base));
    EXPECT_GE(a.level, 2);  // from the first third of the campaign on
    EXPECT_LE(a.level, 6);
    for (const EnemyWaveData& e : a.queue) {
        EXPECT_GE(e.level, 1);
        EXPECT_LE(e.level, 6) << "rows stay within the table";
    }
    std::vector<uint64_t> seeds;
    for (const char* day : {"2027-01-04", "2027-01-05", "2028-02-29"})
        seeds.push_back(DailyChallenge::MakePlan(data, day).seed);
    for (uint64_t s : seeds)
        EXPECT_NE(s, a.seed);

    DailyChallenge::SetDay("2027-01-03");
    // Taken before the run, because the wall then uses the day's loadout, and neither start nor
    // settlement may write that into the player's records.
    const std::string base = UpgradeTableText::Write(DataSave::BaseAttDatas);
    const std::string hero = UpgradeTableText::Write(DataSave::HeroSkillDatas);
    StartMode(BattleModeKind::Daily);
    Agent& agent = TheAgent();
    EXPECT_TRUE(agent.IsDailyScored());
    EXPECT_FLOAT_EQ(agent.attri->Hp(), a.base.Find("PlusHp")->_value) << "the wall of the day's loadout";
    EXPECT_EQ(WeatherMgr::Instance().GetCurrentWeather(), a.weather);
    EXPECT_EQ(agent.WaveTotal(), static_cast<int>(a.queue.size()));
    agent.OnPlayerBeAttackHandler(agent.currHp + 1);
    ASSERT_TRUE(agent.LastModeResult());
    EXPECT_EQ(UpgradeTableText::Write(DataSave::BaseAttDatas), base);
    EXPECT_EQ(UpgradeTableText::Write(DataSave::HeroSkillDatas), hero);
    // Compares which record is handed out, not its values: after the wall has fallen the mode
    // still uses the day's loadout.
    EXPECT_FALSE(BattleMode::BaseAtt(UpgradeType::PlusHp) == DataSave::GetBaseAttData(UpgradeType::PlusHp));
}

// The first run scores 7 kills x 10 = 70. The second on the same date makes 90, which raises the
// day's best but leaves its score at 70.
TEST_F(BattleModeTest, OneScoredDailyRunADayLaterRunsArePractice) {
    DailyChallenge::SetDay("2027-01-03");
    StartMode(BattleModeKind::Daily);
    for (int i = 0; i < 7; ++i)
        Kill();
    TheAgent().OnPlayerBeAttackHandler(TheAgent().currHp + 1);
    ASSERT_TRUE(TheAgent().LastModeResult());
    EXPECT_TRUE(TheAgent().LastModeResult()->scored);
    EXPECT_EQ(TheAgent().LastModeResult()->score, 70);
    MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    Mgr().Reset();

    StartMode(BattleModeKind::Daily);
    EXPECT_FALSE(TheAgent().IsDailyScored());
    for (int i = 0; i < 9; ++i)
        Kill();
    TheAgent().OnPlayerBeAttackHandler(TheAgent().currHp + 1);
    EXPECT_FALSE(TheAgent().LastModeResult()->scored);
    EXPECT_EQ(DailyChallenge::ScoreOf("2027-01-03"), 70) << "the day's score is its scored run's";
    EXPECT_EQ(DailyChallenge::BestOf("2027-01-03"), 90) << "the day's best counts practice too";
    EXPECT_FALSE(DailyChallenge::ScoreOf("2027-01-04"));

    // A run left before its end still spends the day's scored run.
    MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    Mgr().Reset();
    DailyChallenge::SetDay("2027-01-04");
    StartMode(BattleModeKind::Daily);
    // The scored run is spent when it starts, not when it ends, so leaving early brings no second
    // try; left without a kill it scores 0.
    EXPECT_TRUE(TheAgent().IsDailyScored());
    EXPECT_TRUE(DailyChallenge::IsScoredRunSpent("2027-01-04"));
    MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    EXPECT_EQ(DailyChallenge::ScoreOf("2027-01-04"), 0);
}

// The first request switches to fixed steps and the earlier setting has to be remembered. If the
// second request stored the setting again it would store true, and the window would stay on fixed
// steps after the run.
TEST_F(BattleModeTest, ADoubleTapOnTheDailyButtonStartsOneRunAndGivesTheFrameTimingBackAfterIt) {
    DailyChallenge::SetDay("2027-01-03");
    eng::Time::fixedStep = false;  // a window's frames, as long as they take
    TheAgent().RequestModeStart(BattleModeKind::Daily);
    TheAgent().RequestModeStart(BattleModeKind::Daily);
    EXPECT_TRUE(eng::Time::fixedStep) << "the daily's frames are fixed from the request on";
    Frames(2);
    EXPECT_FALSE(TheAgent().HasPendingStart());
    TheAgent().OnPlayerBeAttackHandler(TheAgent().currHp + 1);
    EXPECT_FALSE(eng::Time::fixedStep) << "the window's own frame timing comes back";
    // The flag is static and outlives the test, so it is set to fixed steps for the tests that
    // follow.
    eng::Time::fixedStep = true;
}
