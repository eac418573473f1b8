/*
 * Puts raw values into a settings store, loads them and checks what the game then holds, what is
 * written back and what the player is told. The state lives in static DataSave members, so a
 * second start is imitated by Reset followed by Load or Init, while the store keeps its contents
 * in between. Table-driven tests that load also swap in a new store and drain the log for each
 * case, because kept-aside copies and log lines would otherwise carry over. Two tests use real
 * files instead, to see what reaches the disk.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/GiftMgr.h"
#include "game/data/LevelStars.h"
#include "game/data/PlayerRecords.h"
#include "game/data/SaveRanges.h"
#include "game/framework/MsgEventSystem.h"
#include "support/DataFixture.h"

// Loading, saving and upgrading the player's state over an in-memory settings store.
class DataSaveTest : public DataFixture {
protected:
    // Has to run before Init or Load, as the listeners record only the changes announced after
    // they are added. Each announced amount is appended, so comparing a whole vector checks the
    // number and order of events as well as the values.
    void ListenToMoney() {
        MsgEventSystem::AddListener(Define::Event_CoinChange, this, "coin",
                                    [this](float v) { coinEvents.push_back(v); });
        MsgEventSystem::AddListener(Define::Event_GemstoneChange, this, "gem",
                                    [this](float v) { gemEvents.push_back(v); });
    }
    // Returns the keys in the order the table iterates them, so a comparison with a list also
    // fails when the records are all present but in another order.
    static std::vector<std::string> Keys(const UpgradeTable& table) {
        std::vector<std::string> keys;
        for (const auto& e : table)
            keys.push_back(e.key);
        return keys;
    }
    std::vector<float> coinEvents, gemEvents;
};

TEST_F(DataSaveTest, AFirstStartGivesTheStartingMoneyLevelAndUpgrades) {
    ListenToMoney();
    DataSave::Init();

    EXPECT_EQ(DataSave::Coin(), 100);
    EXPECT_EQ(DataSave::Gemstone(), 5);
    // A vector with one element means that Init announced the amount exactly once. A second event
    // with the same 100 would fail here.
    EXPECT_EQ(coinEvents, std::vector<float>{100});
    EXPECT_EQ(gemEvents, std::vector<float>{5});
    EXPECT_EQ(DataSave::wave, 1);
    EXPECT_EQ(DataSave::CurrenWave, 1);
    EXPECT_EQ(DataSave::RewardAdvCount, 8);

    EXPECT_EQ(Keys(DataSave::BaseAttDatas),
              (std::vector<std::string>{"Att", "Range", "CoolDown", "MaxPeople", "PlusHp"}));
    // The hero table starts with three records against five in the base table. CoolDown and PlusHp
    // have no hero record, so looking them up gives null further down.
    EXPECT_EQ(Keys(DataSave::HeroSkillDatas), (std::vector<std::string>{"Att", "Range", "MaxPeople"}));
    struct Expect {
        BaseAttData* d;
        int skillType;
        UpgradeType type;
        float value;
    };
    // The same type exists in both tables with its own starting value, for example Att with 75 for
    // the basic attack and 200 for the hero skill. Checking skillType as well shows that a lookup
    // did not answer from the other table.
    for (const Expect& e :
         {Expect{DataSave::GetBaseAttData(UpgradeType::Att), 0, UpgradeType::Att, 75},
          Expect{DataSave::GetBaseAttData(UpgradeType::Range), 0, UpgradeType::Range, 700},
          Expect{DataSave::GetBaseAttData(UpgradeType::CoolDown), 0, UpgradeType::CoolDown, 10},
          Expect{DataSave::GetBaseAttData(UpgradeType::MaxPeople), 0, UpgradeType::MaxPeople, 1},
          Expect{DataSave::GetBaseAttData(UpgradeType::PlusHp), 0, UpgradeType::PlusHp, 5000},
          Expect{DataSave::GetHeroSkillData(UpgradeType::Att), 1, UpgradeType::Att, 200},
          Expect{DataSave::GetHeroSkillData(UpgradeType::Range), 1, UpgradeType::Range, 4},
          Expect{DataSave::GetHeroSkillData(UpgradeType::MaxPeople), 1, UpgradeType::MaxPeople, 10}}) {
        ASSERT_NE(e.d, nullptr) << NameOf(e.type);
        EXPECT_EQ(e.d->id, 1);
        EXPECT_EQ(e.d->skillType, e.skillType);
        EXPECT_EQ(e.d->type, e.type);
        EXPECT_EQ(e.d->_value, e.value) << NameOf(e.type);
    }
    EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::CoolDown), nullptr);
    EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::PlusHp), nullptr);

    // The skill's att and maxpeople equal the hero table's starting values of 200 and 10, but its
    // range is 2 where the table's Range record holds 4. The two numbers are separate and have to
    // be changed separately.
    ASSERT_NE(DataSave::setupSkill, nullptr);
    EXPECT_EQ(DataSave::setupSkill->att, 200);
    EXPECT_EQ(DataSave::setupSkill->maxpeople, 10);
    EXPECT_EQ(DataSave::setupSkill->range, 2);
    EXPECT_EQ(DataSave::setupSkill->effectName, "hsqj");
}

TEST_F(DataSaveTest, AnEmptyStoredTableGetsTheDefaultsAndOneWithoutTheWallGetsOnlyTheWall) {
    Store().SetString(DataSave::kBaseAttKey, "{}");
    // This record also carries a cost and an isMaxLevel member, which the reader has to accept.
    // The cost agrees with the hero price of 100 for each level: 4 * 100 = 400. The records stored
    // further down leave both members out and load just as well.
    Store().SetString(
        DataSave::kHeroAttKey,
        R"({"Att": {"id": 4, "skillType": 1, "type": 0, "_value": 350, "cost": 400, "isMaxLevel": false}})");
    DataSave::Load();
    EXPECT_EQ(DataSave::BaseAttDatas.size(), 5u);
    // The hero table was stored, so it is kept as it is: no default is added back.
    EXPECT_EQ(Keys(DataSave::HeroSkillDatas), std::vector<std::string>{"Att"});
    EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::Att)->id, 4);
    EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::Att)->_value, 350);

    // Reset drops only the loaded state. The texts in the store survive it, so the base table is
    // overwritten before the second Load.
    DataSave::Reset();
    Store().SetString(DataSave::kBaseAttKey,
                      R"({"Att": {"id": 3, "skillType": 0, "type": 0, "_value": 89},
                          "Range": {"id": 2, "skillType": 0, "type": 1, "_value": 750}})");
    DataSave::Load();
    // PlusHp is the wall, and it is appended after the stored records. CoolDown and MaxPeople are
    // missing from the stored text too, but they stay missing, so code that asks for a base
    // upgrade has to be ready for null.
    EXPECT_EQ(Keys(DataSave::BaseAttDatas), (std::vector<std::string>{"Att", "Range", "PlusHp"}));
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->_value, 89);
    BaseAttData* wall = DataSave::GetBaseAttData(UpgradeType::PlusHp);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->id, 1);
    EXPECT_EQ(wall->_value, 5000);
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::CoolDown), nullptr);
    DataSave::SetBaseAttData(UpgradeType::CoolDown);  // nothing to raise: nothing happens
    EXPECT_EQ(DataSave::BaseAttDatas.size(), 3u);
}

TEST_F(DataSaveTest, ADamagedStoredTableIsKeptAsideAndTheDefaultsAreUsed) {
    // The two texts are damaged in different ways: this one breaks off before its closing braces,
    // while the hero text is complete JSON whose id is a string. Both must end the same way, with
    // the full set of defaults and the original text under the damaged key.
    const std::string damaged = R"({"Att": {"id": 3, "skillType": 0, "type": 0, "_value": 8)";
    Store().SetString(DataSave::kBaseAttKey, damaged);
    Store().SetString(DataSave::kHeroAttKey, R"({"Att": {"id": "two"}})");
    DataSave::Load();

    EXPECT_EQ(DataSave::BaseAttDatas.size(), 5u);
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->_value, 75);
    EXPECT_EQ(DataSave::HeroSkillDatas.size(), 3u);
    EXPECT_EQ(Store().GetString(DataSave::kBaseAttDamagedKey), damaged);
    EXPECT_EQ(Store().GetString(DataSave::kHeroAttDamagedKey), R"({"Att": {"id": "two"}})");
    EXPECT_TRUE(eng::Log::Contains("saved upgrades \"baseAtt\" cannot be read"));
    // This fragment comes from the hero table's failure and shows that the log names the member
    // that could not be read.
    EXPECT_TRUE(eng::Log::Contains("member \"id\""));
}

// Stored texts the JSON reader refuses are damaged tables like any other: kept aside, and the game
// starts from the defaults. A nesting of 100 000 arrays used to crash every start (the record was
// printed into the error), and 1e400 escaped as an exception.
TEST_F(DataSaveTest, AStoredTableTheReaderRefusesIsKeptAsideAndTheDefaultsAreUsed) {
    // The reason is only a fragment of the expected log line, so the wording around it can change
    // without breaking the test.
    struct Case {
        const char* what;
        std::string text;
        std::string reason;  // in the log line
    };
    // Each text breaks one limit of the reader. The third holds a well-formed Att record, and only
    // its padding of 2000000 characters takes it past the 1048576 allowed. The last has an id of
    // 99999999999, which is valid JSON but larger than the highest int, 2147483647.
    const Case cases[] = {
        {"nested too deeply",
         R"({"Att": {"id": 3, "_value": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}}",
         "nested deeper than 64 levels"},
        {"a number beyond double range", R"({"Att": {"id": 3, "skillType": 0, "type": 0, "_value": 1e400}})",
         "number overflow parsing '1e400'"},
        {"too long",
         R"({"Att": {"id": 3, "skillType": 0, "type": 0, "_value": 8}, "pad": ")" +
             std::string(2'000'000, 'x') + "\"}",
         "more than the 1048576"},
        {"an id beyond int", R"({"Att": {"id": 99999999999, "skillType": 0, "type": 0, "_value": 8}})",
         "99999999999 is out of range (from -2147483648"},
    };
    for (const Case& c : cases) {
        DataSave::Reset();
        // A new store for each case leaves the first damaged key free. With the old store, the
        // second case's text would be kept under a numbered key and the comparison below would
        // read the first case's text.
        eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
        eng::Log::TakeRecent();
        Store().SetString(DataSave::kBaseAttKey, c.text);
        DataSave::Load();
        EXPECT_EQ(DataSave::BaseAttDatas.size(), 5u) << c.what;
        EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->id, 1) << c.what;
        // The text is kept whole, even the one that was refused for its length, so nothing the
        // player had stored is cut off.
        EXPECT_EQ(Store().GetString(DataSave::kBaseAttDamagedKey), c.text) << c.what;
        EXPECT_TRUE(eng::Log::Contains("saved upgrades \"baseAtt\" cannot be read")) << c.what;
        EXPECT_TRUE(eng::Log::Contains(c.reason)) << c.what;
    }
}

// Values read back from the store are checked before anything uses them: a bad one is replaced by its
// default with a warning, its text kept aside, and the player is to be told.
TEST_F(DataSaveTest, StoredValuesOutOfBoundsAreReplacedByTheirDefaultsAndKeptAside) {
    // A sound Range record stands before the Att record under test, to show that one bad record
    // does not cost the others. The argument of upgrades begins with the id's value and runs to
    // the end of the record, so a text starting with -1000 gives an Att record of level -1000.
    const std::string sound = R"({"Range": {"id": 4, "skillType": 0, "type": 1, "_value": 850}, )";
    auto upgrades = [&](const std::string& att) { return sound + R"("Att": {"id": )" + att + "}}"; };
    // The gift code itself is the settings key under which its redeemed flag is stored, and the
    // damaged copy's key is made from it.
    const std::string code = Define::GiftCode().front();
    const std::string keptCode = code + ".damaged";
    // Load must have rewritten the unreadable flag as the int 1, after which a redemption attempt
    // pays nothing. The money therefore stays at the starting 100 coins and 5 gemstones.
    const auto spentCode = [&] {
        EXPECT_EQ(Store().GetInt(code), 1);
        GiftMgr::Instance().Check(code, nullptr);
        EXPECT_EQ(DataSave::Coin(), 100);
        EXPECT_EQ(DataSave::Gemstone(), 5);
    };
    // The store function plants the value before Load, and check looks at the loaded state
    // afterwards. A null kept also means that no damage notice may be raised, so the sound cases
    // guard against bounds that are too strict.
    struct Case {
        const char* name;
        std::function<void(eng::SettingsStore&)> store;
        const char* kept;  // the key the bad text is kept under; null for a sound value
        std::function<void()> check;
    };
    const Case cases[] = {
        {"negative coins", [](auto& s) { s.SetFloat(DataSave::kCoinKey, -5); }, "coin.damaged",
         [] { EXPECT_EQ(DataSave::Coin(), 100); }},
        {"infinite coins", [](auto& s) { s.SetFloat(DataSave::kCoinKey, INFINITY); }, "coin.damaged",
         [] { EXPECT_EQ(DataSave::Coin(), 100); }},
        {"negative gemstones", [](auto& s) { s.SetFloat(DataSave::kGemstoneKey, -1); }, "gemstone.damaged",
         [] { EXPECT_EQ(DataSave::Gemstone(), 5); }},
        {"level 0", [](auto& s) { s.SetInt(DataSave::kWaveKey, 0); }, "wave.damaged",
         [] { EXPECT_EQ(DataSave::wave, 1); }},
        {"the lowest level", [](auto& s) { s.SetInt(DataSave::kWaveKey, INT_MIN); }, "wave.damaged",
         [] { EXPECT_EQ(DataSave::CurrenWave, 1); }},
        {"a level past the ceiling", [](auto& s) { s.SetInt(DataSave::kWaveKey, DataSave::kMaxWave + 1); },
         "wave.damaged", [] { EXPECT_EQ(DataSave::wave, 1); }},
        {"the ceiling itself", [](auto& s) { s.SetInt(DataSave::kWaveKey, DataSave::kMaxWave); }, nullptr,
         [] { EXPECT_EQ(DataSave::CurrenWave, DataSave::kMaxWave); }},
        {"no money at all", [](auto& s) { s.SetFloat(DataSave::kCoinKey, 0); }, nullptr,
         [] { EXPECT_EQ(DataSave::Coin(), 0); }},
        {"an upgrade of level -1000",
         [&](auto& s) { s.SetString(DataSave::kBaseAttKey, upgrades(R"(-1000, "type": 0, "_value": 82)")); },
         "baseAtt.damaged", [] { EXPECT_GT(DataSave::GetBaseAttData(UpgradeType::Att)->cost(), 0); }},
        {"an upgrade past the level ceiling",
         [&](auto& s) {
             // The highest int lies far beyond the last level of the basic attack, which is
             // 2147483647 / 50 = 42949672, so the record goes back to level 1.
             s.SetString(DataSave::kBaseAttKey, upgrades(R"(2147483647, "type": 0, "_value": 82)"));
         },
         "baseAtt.damaged", [] { EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->id, 1); }},
        {"a value beyond single precision",
         [&](auto& s) { s.SetString(DataSave::kBaseAttKey, upgrades(R"(2, "type": 0, "_value": 1e39)")); },
         "baseAtt.damaged", [] { EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->_value, 75); }},
        {"a value saved as null",
         [&](auto& s) { s.SetString(DataSave::kBaseAttKey, upgrades(R"(2, "type": 0, "_value": null)")); },
         "baseAtt.damaged", [] { EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->_value, 75); }},
        // The basic attack's damage has no top level: every level the shop sells loads again, up to
        // the last whose price fits an int, where the shop stops.
        {"an attack bought past level 100 000",
         [&](auto& s) {
             s.SetString(DataSave::kBaseAttKey, upgrades(R"(100001, "type": 0, "_value": 700082)"));
         },
         nullptr, [] { EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->id, 100001); }},
        {"the attack's last level",
         [&](auto& s) {
             // At 50 coins for each level this one costs 42949672 * 50 = 2147483600, which still
             // fits below 2147483647. It has to load unchanged and report itself as the last
             // level.
             s.SetString(DataSave::kBaseAttKey, upgrades(R"(42949672, "type": 0, "_value": 82)"));
         },
         nullptr, [] { EXPECT_TRUE(DataSave::GetBaseAttData(UpgradeType::Att)->isMaxLevel()); }},
        {"one level past the attack's last",
         [&](auto& s) {
             // One level more would cost 42949673 * 50 = 2147483650, three more than an int can
             // hold, so the record is refused. Together with the case before it, this pins the
             // limit to a single level.
             s.SetString(DataSave::kBaseAttKey, upgrades(R"(42949673, "type": 0, "_value": 82)"));
         },
         "baseAtt.damaged", [] { EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->id, 1); }},
        {"a billion videos left, stored as a real",
         [](auto& s) { s.SetFloat(DataSave::kRewardAdvCountKey, 1e9f); }, "rewardAdvCount.damaged",
         [] { EXPECT_EQ(DataSave::RewardAdvCount, 8); }},
        {"-5 videos left", [](auto& s) { s.SetInt(DataSave::kRewardAdvCountKey, -5); },
         "rewardAdvCount.damaged", [] { EXPECT_EQ(DataSave::RewardAdvCount, 8); }},
        {"9 videos left", [](auto& s) { s.SetInt(DataSave::kRewardAdvCountKey, 9); },
         "rewardAdvCount.damaged", [] { EXPECT_EQ(DataSave::RewardAdvCount, 8); }},
        {"no videos left", [](auto& s) { s.SetInt(DataSave::kRewardAdvCountKey, 0); }, nullptr,
         [] { EXPECT_EQ(DataSave::RewardAdvCount, 0); }},
        // A redeemed code's flag that is not an int counts as spent: the code pays nothing again.
        {"a gift code marked with the text 1", [&](auto& s) { s.SetString(code, "1"); }, keptCode.c_str(),
         spentCode},
        {"a gift code marked 0.4", [&](auto& s) { s.SetFloat(code, 0.4f); }, keptCode.c_str(), spentCode},
        {"a gift code marked 0, not yet redeemed", [&](auto& s) { s.SetInt(code, 0); }, nullptr,
         [&] {
             // An int 0 is a sound flag, so the code still pays. The starting amounts add up to
             // 100 + 5 = 105, and a sum above that proves a payment whether it came as coins or as
             // gemstones.
             GiftMgr::Instance().Check(code, nullptr);
             EXPECT_GT(DataSave::Coin() + DataSave::Gemstone(), 105.0f);
         }},
        {"a hero upgrade of level 0",
         [](auto& s) {
             // Levels start at 1, so level 0 is refused here as it is for the wave. The attack
             // goes back to its default of 200 instead of keeping the stored 250.
             s.SetString(DataSave::kHeroAttKey,
                         R"({"Att": {"id": 0, "skillType": 1, "type": 0, "_value": 250}})");
         },
         "heroAtt.damaged", [] { EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::Att)->_value, 200); }},
        // The modes' records.
        {"a best endless run of -3 waves", [](auto& s) { s.SetInt(PlayerRecords::kBestWavesKey, -3); },
         "endless.bestWaves.damaged", [] { EXPECT_EQ(PlayerRecords::Stored().bestWaves, 0); }},
        {"a daily score beyond the records' bound",
         [](auto& s) { s.SetInt(PlayerRecords::kScoreKey, static_cast<int>(SaveRanges::kMaxRecord) + 1); },
         "daily.score.damaged", [] { EXPECT_EQ(PlayerRecords::Stored().score, 0); }},
        {"best kills stored as a text", [](auto& s) { s.SetString(PlayerRecords::kBestKillsKey, "12"); },
         "endless.bestKills.damaged", [] { EXPECT_EQ(PlayerRecords::Stored().bestKills, 0); }},
        {"a scored day that is no day",
         [](auto& s) { s.SetString(PlayerRecords::kScoredDayKey, "2027-02-30"); }, "daily.scoredDay.damaged",
         [] { EXPECT_EQ(PlayerRecords::Stored().scoredDay, ""); }},
        {"a best day stored as a number", [](auto& s) { s.SetInt(PlayerRecords::kBestDayKey, 20270103); },
         "daily.bestDay.damaged", [] { EXPECT_EQ(PlayerRecords::Stored().bestDay, ""); }},
        {"sound records",
         [](auto& s) {
             // The score sits exactly on kMaxRecord, which is still accepted, while the case with
             // one more is refused above. The bound is therefore inclusive.
             s.SetInt(PlayerRecords::kBestWavesKey, 14);
             s.SetString(PlayerRecords::kScoredDayKey, "2027-01-03");
             s.SetInt(PlayerRecords::kScoreKey, static_cast<int>(SaveRanges::kMaxRecord));
         },
         nullptr,
         [] {
             // Only three of the six fields were stored. The others come back as 0 or as an empty
             // day, and a record that was never set does not count as damage.
             EXPECT_EQ(PlayerRecords::Stored(),
                       (PlayerRecords{14, 0, "2027-01-03", SaveRanges::kMaxRecord, "", 0}));
         }},
    };
    for (const Case& c : cases) {
        // The order matters: the old state is dropped, the new store becomes current, the log is
        // emptied, and only then is the bad value planted. Store() used earlier would have written
        // it to the previous case's store.
        DataSave::Reset();
        eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
        eng::Log::TakeRecent();
        c.store(Store());
        DataSave::Load();
        SCOPED_TRACE(c.name);
        c.check();
        // The notice has to match in both directions: a replaced value must raise it, and a sound
        // one must not.
        EXPECT_EQ(DataSave::HasDamageNotice(), c.kept != nullptr);
        // Sound values are finished here, as they have no copy and no warning to look for.
        if (!c.kept) continue;
        EXPECT_TRUE(Store().HasKey(c.kept));
        bool warned = false;
        // Both conditions must hold for the same line. A warning about something else, or a line
        // of another level that mentions the key, does not count.
        for (const auto& line : eng::Log::TakeRecent())
            warned |= line.level == eng::LogLevel::Warning && line.text.find(c.kept) != std::string::npos;
        EXPECT_TRUE(warned) << "a warning names where the bad value is kept";
        // Only the base table cases carry the extra Range record. The result is three records: Att
        // with its default, Range as it was stored, and the wall, which the stored text lacked.
        if (std::string(c.kept) == "baseAtt.damaged") {
            const BaseAttData* range = DataSave::GetBaseAttData(UpgradeType::Range);
            ASSERT_TRUE(range);
            EXPECT_EQ(range->id, 4) << "the sound records of the table are kept";
            EXPECT_EQ(DataSave::BaseAttDatas.size(), 3u) << "with the wall added";
        }
    }
}

TEST_F(DataSaveTest, AnUpgradeBeyondSinglePrecisionDoesNotCostTheTableAtTheNextStart) {
    // The value 1e39 is a valid double, but a float ends near 3.4e38. Load has to replace it
    // before Save writes the table, or the next start would meet an unreadable value again.
    Store().SetString(DataSave::kBaseAttKey,
                      R"({"Att": {"id": 2, "skillType": 0, "type": 0, "_value": 1e39},
                          "Range": {"id": 4, "skillType": 0, "type": 1, "_value": 850}})");
    DataSave::Load();
    DataSave::Save();
    DataSave::Reset();
    DataSave::Load();
    EXPECT_FALSE(DataSave::HasDamageNotice()) << "what was saved back reads as sound";
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Range)->id, 4);
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->_value, 75);
    // A numbered copy here would mean that the second start had found damage again in the table
    // the first one saved.
    EXPECT_FALSE(Store().HasKey("baseAtt.damaged.2"));
}

TEST_F(DataSaveTest, ASecondDamagedTableIsKeptBesideTheFirst) {
    // This loop keeps the same store throughout, unlike the case tables above, because the copies
    // have to pile up. The first copy keeps the plain key and later ones get .2 and .3, so no
    // earlier text is overwritten.
    for (const char* damaged : {"{\"Att\": first", "{\"Att\": second", "{\"Att\": third"}) {
        DataSave::Reset();
        Store().SetString(DataSave::kBaseAttKey, damaged);
        DataSave::Load();
    }
    EXPECT_EQ(Store().GetString(DataSave::kBaseAttDamagedKey), "{\"Att\": first");
    EXPECT_EQ(Store().GetString("baseAtt.damaged.2"), "{\"Att\": second");
    EXPECT_EQ(Store().GetString("baseAtt.damaged.3"), "{\"Att\": third");
}

// Each change reaches the file as it happens: the setters at once, plain assignments with the frame.
TEST_F(DataSaveTest, EveryChangeIsInTheFileWhenItHappens) {
    const std::filesystem::path file = overlay / "settings.db";
    // A store backed by a file takes the place of the in-memory one for this test. Load has to
    // follow, so that the state comes from this file and later changes go to it.
    eng::SettingsStore::SetCurrent(eng::SettingsStore::Open(file.string()));
    DataSave::Load();
    // Opens the file a second time on each call, so the answer comes from what was really written
    // and not from values the first store holds in memory.
    auto onDisk = [&] { return eng::SettingsStore::Open(file.string()); };

    // Neither Save nor a frame runs between the setter and the check, so the setter itself must
    // have written the value.
    DataSave::SetCoin(777);
    EXPECT_EQ(onDisk()->GetFloat(DataSave::kCoinKey), 777);
    DataSave::SetGemstone(12);
    EXPECT_EQ(onDisk()->GetFloat(DataSave::kGemstoneKey), 12);
    DataSave::SetBaseAttData(UpgradeType::Att);
    DataSave::SetHeroSkillData(UpgradeType::Range);
    UpgradeTable base, hero;
    std::string error;
    // The stored text goes through the table reader, which checks that it can be loaded again and
    // not merely that something was written. The reader's error is shown if it fails.
    ASSERT_TRUE(UpgradeTableText::Read(onDisk()->GetString(DataSave::kBaseAttKey), base, error)) << error;
    ASSERT_TRUE(UpgradeTableText::Read(onDisk()->GetString(DataSave::kHeroAttKey), hero, error)) << error;
    // One purchase takes the attack from level 1 to 2, and one hero Range step takes the value
    // from 4 to 5.
    EXPECT_EQ(base.Find("Att")->id, 2);
    EXPECT_EQ(hero.Find("Range")->_value, 5);

    // A victory unlocks the next level by plain assignment; the frame it happens in writes it.
    DataSave::wave = 4;
    DataSave::RewardAdvCount = 3;
    Frames(1);
    EXPECT_EQ(onDisk()->GetInt(DataSave::kWaveKey), 4);
    EXPECT_EQ(onDisk()->GetInt(DataSave::kRewardAdvCountKey), 3);
}

TEST_F(DataSaveTest, TheBasicAttackRangeTakesFourteenLevelsToItsBound) {
    DataSave::Load();
    // The pointer stays good through the purchases below because an upgrade changes the record in
    // place. The loop relies on this to see the new value.
    BaseAttData* range = DataSave::GetBaseAttData(UpgradeType::Range);
    int bought = 0;
    // The limit of 100 ends the loop if the bound is never reached, so a mistake there gives a
    // failed count and not a test that hangs.
    while (!range->isMaxLevel() && bought < 100) {
        DataSave::SetBaseAttData(UpgradeType::Range);
        ++bought;
    }
    // Each step adds 50, and 700 + 14 * 50 = 1400, the value at which buying stops. The level
    // starts at 1 and so ends at 15.
    EXPECT_EQ(bought, 14);
    EXPECT_EQ(range->_value, 1400);
    EXPECT_EQ(range->id, 15);

    BaseAttData* hero = DataSave::GetHeroSkillData(UpgradeType::Range);
    DataSave::SetHeroSkillData(UpgradeType::Range);
    // The hero's range starts at 4 and its bound is 5, so a single purchase exhausts it.
    EXPECT_EQ(hero->_value, 5);
    EXPECT_TRUE(hero->isMaxLevel());
}

TEST_F(DataSaveTest, OneHundredFortyCooldownStepsEndJustBelowThree) {
    DataSave::Load();
    BaseAttData* cool = DataSave::GetBaseAttData(UpgradeType::CoolDown);
    // A step takes off 0.05, so 139 of them bring 10 down to about 3.05, which can still be
    // upgraded. The next would land on 3 exactly in decimal arithmetic, but 0.05 has no exact
    // float form and the rounding errors add up to about 2.99998. The bound therefore has to be
    // tested as "3 or less", as an equality test would miss it.
    for (int i = 0; i < 139; ++i)
        DataSave::SetBaseAttData(UpgradeType::CoolDown);
    EXPECT_GT(cool->_value, 3.0f);
    EXPECT_FALSE(cool->isMaxLevel());
    DataSave::SetBaseAttData(UpgradeType::CoolDown);
    EXPECT_LT(cool->_value, 3.0f);
    EXPECT_NEAR(cool->_value, 2.99998f, 1e-5f);
    EXPECT_TRUE(cool->isMaxLevel());
    EXPECT_EQ(cool->id, 141);
    // Past the bound the level still rises but the value stays.
    float at = cool->_value;
    // The setter does not refuse a record that has reached its last level. Whoever sells upgrades
    // has to ask isMaxLevel first, or the player would pay for a level that changes nothing.
    DataSave::SetBaseAttData(UpgradeType::CoolDown);
    EXPECT_EQ(cool->_value, at);
    EXPECT_EQ(cool->id, 142);
}

TEST_F(DataSaveTest, EachUpgradeStepsItsValueAndRaisesItsLevel) {
    struct Step {
        int skillType;
        UpgradeType type;
        float from;
        float to;
    };
    // ChangeValue looks at the value before the step. The base Range still goes from 1400 to 1450
    // but stays at 1401, and the hero's goes from 5 to 6 and then stays, so it allows one step
    // more than isMaxLevel does. MaxPeople stops right at its bounds of 11 and 21. Hero PlusHp,
    // hero CoolDown and GetSkill have no step, so their values stay as they are.
    const Step steps[] = {
        {0, UpgradeType::Att, 75, 82},        {1, UpgradeType::Att, 200, 250},
        {0, UpgradeType::Range, 1400, 1450},  {0, UpgradeType::Range, 1401, 1401},
        {1, UpgradeType::Range, 5, 6},        {1, UpgradeType::Range, 6, 6},
        {0, UpgradeType::MaxPeople, 10, 11},  {0, UpgradeType::MaxPeople, 11, 11},
        {1, UpgradeType::MaxPeople, 20, 21},  {1, UpgradeType::MaxPeople, 21, 21},
        {0, UpgradeType::PlusHp, 5000, 6000}, {1, UpgradeType::PlusHp, 5000, 5000},
        {1, UpgradeType::CoolDown, 3, 3},     {0, UpgradeType::GetSkill, 1, 1},
    };
    for (const Step& s : steps) {
        UpgradeTable table;
        BaseAttData d;
        d.id = 2;
        d.skillType = static_cast<int16_t>(s.skillType);
        d.type = s.type;
        d._value = s.from;
        // The record is filed under the name of its type, which is how ChangeValue finds it from
        // the type alone.
        table.Set(std::string(NameOf(s.type)), d);
        BaseAttData* raised = DataSave::ChangeValue(s.type, table);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->_value, s.to)
            << (s.skillType ? "hero " : "base ") << NameOf(s.type) << " from " << s.from;
        // The level goes from 2 to 3 in every case, including those whose value did not move.
        EXPECT_EQ(raised->id, 3);
    }
    UpgradeTable empty;
    // Without a record there is nothing to raise, and ChangeValue answers null without adding one
    // to the table.
    EXPECT_EQ(DataSave::ChangeValue(UpgradeType::Att, empty), nullptr);
}

TEST_F(DataSaveTest, ASaveIsReadBackByTheNextStart) {
    DataSave::Init();
    DataSave::SetCoin(1234.5f);
    DataSave::SetGemstone(17);
    DataSave::wave = 6;
    DataSave::RewardAdvCount = 3;
    DataSave::SetBaseAttData(UpgradeType::Att);
    DataSave::SetBaseAttData(UpgradeType::PlusHp);
    // Three steps lead to a value near 9.85 that has no exact binary form. It is a good test of
    // whether the text in the store keeps enough digits to give back the same float.
    for (int i = 0; i < 3; ++i)
        DataSave::SetBaseAttData(UpgradeType::CoolDown);
    float cooldown = DataSave::GetBaseAttData(UpgradeType::CoolDown)->_value;
    DataSave::SetHeroSkillData(UpgradeType::MaxPeople);
    DataSave::Save();
    // Save stamps the state with today's midnight. The next start compares this date to decide
    // whether the video allowance is refilled, which is why the 3 videos survive below.
    EXPECT_EQ(DataSave::lastTimer, eng::TodayMidnightText());

    DataSave::Reset();
    DataSave::Init();
    EXPECT_EQ(DataSave::Coin(), 1234.5f);
    EXPECT_EQ(DataSave::Gemstone(), 17);
    EXPECT_EQ(DataSave::wave, 6);
    // Only wave was assigned before the save. CurrenWave takes its value from it at the start, so
    // play resumes at the highest level reached.
    EXPECT_EQ(DataSave::CurrenWave, 6);
    EXPECT_EQ(DataSave::RewardAdvCount, 3);  // same day: the allowance is kept
    EXPECT_EQ(Keys(DataSave::BaseAttDatas),
              (std::vector<std::string>{"Att", "Range", "CoolDown", "MaxPeople", "PlusHp"}));
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->_value, 82);
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->id, 2);
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::PlusHp)->_value, 6000);
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::CoolDown)->_value, cooldown);  // bit for bit
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::CoolDown)->id, 4);
    EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::MaxPeople)->_value, 11);
}

// A save from before stars were counted: its progress is all there and no level has stars, also
// the levels whose perfect-victory flag (the bare level number) is set.
TEST_F(DataSaveTest, AnOlderSaveLoadsWithoutStarsAndTheFirstStarsAreWrittenBesideIt) {
    Store().SetInt(DataSave::kWaveKey, 7);
    Store().SetFloat(DataSave::kCoinKey, 900);
    Store().SetInt("3", 1);
    DataSave::Load();
    EXPECT_EQ(DataSave::wave, 7);
    EXPECT_EQ(DataSave::Coin(), 900);
    // The range goes one past both ends: level 0 does not exist, and level 8 lies beyond the
    // stored progress of 7. Both must answer 0.
    for (int level = 0; level <= 8; ++level)
        EXPECT_EQ(LevelStars::Best(level), 0) << level;
    EXPECT_EQ(LevelStars::Total(), 0);
    EXPECT_FALSE(DataSave::HasDamageNotice());

    LevelStars::Keep(3, 2);
    LevelStars::Keep(5, 3);
    Frames(1);
    // The text holds one digit for each level, beginning with level 1. Level 3 with 2 stars and
    // level 5 with 3 give 0, 0, 2, 0, 3, and the text ends at the highest level that has stars.
    EXPECT_EQ(Store().GetString(DataSave::kLevelStarsKey), "00203");
    EXPECT_EQ(Store().GetInt("3"), 1) << "the perfect-victory flag is its own key";
    DataSave::Reset();
    DataSave::Load();
    EXPECT_EQ(LevelStars::Best(3), 2);
    EXPECT_EQ(LevelStars::Best(5), 3);
    EXPECT_EQ(LevelStars::Total(), 5);
}

TEST_F(DataSaveTest, StoredStarsThatCannotBeReadAreKeptAsideAndTheGameStartsWithout) {
    // The three texts fail for different reasons: a 4 among the digits, a character that is no
    // digit, and valid digits for one level more than kMaxWave. The first two begin with digits
    // that could be read, yet the total must be 0, so a damaged text is never used in part.
    for (const std::string& bad :
         std::vector<std::string>{"3104", "33x", std::string(DataSave::kMaxWave + 1, '1')}) {
        // The last text is as long as the highest level number, so only its first ten characters
        // go into the failure message.
        SCOPED_TRACE(bad.substr(0, 10));
        DataSave::Reset();
        eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
        Store().SetString(DataSave::kLevelStarsKey, bad);
        DataSave::Load();
        EXPECT_EQ(LevelStars::Total(), 0);
        EXPECT_EQ(Store().GetString(DataSave::kLevelStarsDamagedKey), bad);
        EXPECT_TRUE(DataSave::HasDamageNotice());
        EXPECT_TRUE(eng::Log::Contains("saved stars cannot be read"));
    }
}

TEST_F(DataSaveTest, ASaveBeforeTheStateIsLoadedLeavesTheStoredProgressAlone) {
    Store().SetFloat("coin", 4321);
    Store().SetInt("wave", 9);
    // Nothing has been loaded at this point, so the members hold no real progress. Writing them
    // out would replace the player's 4321 coins and level 9, so Save must leave the store
    // untouched until a load has happened.
    DataSave::Save();  // a quit during start-up
    EXPECT_EQ(Store().GetFloat("coin"), 4321);
    EXPECT_EQ(Store().GetInt("wave"), 9);
    DataSave::Init();
    EXPECT_EQ(DataSave::Coin(), 4321);
}

TEST_F(DataSaveTest, TheVideoAllowanceIsRefilledOnTheFirstStartOfANewDay) {
    Store().SetInt(DataSave::kRewardAdvCountKey, 2);
    Store().SetString(DataSave::kLastTimerKey, "2024-03-09 00:00:00");

    // The clock stands at the very first hour of the day after the stored date. This shows that
    // the change of date counts and not whether 24 hours have passed since the last save.
    eng::SetClockForTests(Day(2024, 3, 10, 0));
    DataSave::Load();
    EXPECT_TRUE(DataSave::IsNewDay());
    EXPECT_EQ(DataSave::RewardAdvCount, 8);

    // Later that day, after a save with 5 left, the next start keeps the 5.
    eng::SetClockForTests(Day(2024, 3, 10, 9));
    DataSave::RewardAdvCount = 5;
    DataSave::Save();
    // The stored text is the midnight of the day and not the hour of the save. The start at 23
    // o'clock therefore finds the same date as the save at 9 and leaves the 5 videos alone.
    EXPECT_EQ(Store().GetString(DataSave::kLastTimerKey), "2024-03-10 00:00:00");
    DataSave::Reset();
    eng::SetClockForTests(Day(2024, 3, 10, 23));
    DataSave::Load();
    EXPECT_FALSE(DataSave::IsNewDay());
    EXPECT_EQ(DataSave::RewardAdvCount, 5);
}

TEST_F(DataSaveTest, AFirstStartIsNotANewDay) {
    // Without a stored date there is no earlier day to compare with. The refill is not needed
    // then, as a first start already begins with 8 videos.
    EXPECT_FALSE(Store().HasKey(DataSave::kLastTimerKey));
    EXPECT_FALSE(DataSave::IsNewDay());
}

TEST_F(DataSaveTest, AnUnreadableDateIsNotANewDay) {
    Store().SetString(DataSave::kLastTimerKey, "yesterday");
    // A date that cannot be parsed counts as the same day, so damaging it does not earn a new
    // allowance. The log records the problem.
    EXPECT_FALSE(DataSave::IsNewDay());
    EXPECT_TRUE(eng::Log::Contains("cannot be read"));
}

// What the player is told at the start names what happened to the file: kept aside and replaced
// (during an earlier run, nothing lost), or damaged and not even kept aside.
TEST_F(DataSaveTest, TheNoticeAtTheStartSaysWhatBecameOfTheFile) {
    const std::filesystem::path dir = overlay / "notice";
    std::filesystem::create_directories(dir);
    // The fresh file made during a run notes the copy; the next start tells it once.
    const std::filesystem::path file = dir / "settings.db";
    {
        // The inner block lets go of this store before the file is opened again below, as a new
        // start would find it.
        auto store = eng::SettingsStore::Open(file.string());
        store->SetString(eng::SettingsStore::kReplacedKey, (dir / "settings.db.damaged-x").string());
    }
    eng::SettingsStore::SetCurrent(eng::SettingsStore::Open(file.string()));
    DataSave::Reset();
    DataSave::Load();
    EXPECT_EQ(DataSave::TakeDamageNotice(), Define::Msg_SaveReplacedEarlier);
    // The marker is removed once its message has been prepared. Without that, every later start
    // would tell the player again about the same replacement, and the empty notice after the
    // second Load checks this.
    EXPECT_FALSE(Store().HasKey(eng::SettingsStore::kReplacedKey));
    DataSave::Reset();
    DataSave::Load();
    EXPECT_EQ(DataSave::TakeDamageNotice(), "");

    // A damaged file whose name leaves no room for the copy's suffix cannot be kept aside.
    const std::filesystem::path longName = dir / (std::string(240, 's') + ".db");
    {
        // The block closes the stream, so the bytes are in the file before the store opens it. The
        // name has 240 + 3 = 243 characters, which can be created but comes close to the 255 that
        // common file systems allow.
        std::ofstream out(longName, std::ios::binary);
        out << "not a database, and it cannot be moved";
    }
    eng::SettingsStore::SetCurrent(eng::SettingsStore::Open(longName.string()));
    DataSave::Reset();
    DataSave::Load();
    // This message differs from the one above because no copy exists that the player could be
    // pointed to.
    EXPECT_EQ(DataSave::TakeDamageNotice(), Define::Msg_SaveCopyRefused);
    // Makes an in-memory store current again, so that whatever runs after this test does not work
    // on the damaged file.
    eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
}
