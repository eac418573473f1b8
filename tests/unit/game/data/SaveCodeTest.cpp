/*
 * Sends progress through SaveCode in both directions. DataSave, LevelStars, PlayerRecords and the
 * gift flags in the settings store supply the values, Make turns them into a text, Read turns a
 * text into a Progress or a refusal message, and Apply writes that Progress over what the device
 * holds. All of this state is global, so a test that plays two devices has to swap the store and
 * clear the values in memory itself. Seal gives hand-written JSON a valid wrapping, so that the
 * checks on the content behind it are reached.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/LevelStars.h"
#include "game/data/PlayerRecords.h"
#include "game/data/SaveCode.h"
#include "support/DataFixture.h"

namespace {

// A progress text as the code holds it, with one member replaced where a case asks; the records
// member only when given.
std::string Progress(const std::string& coin = "250", const std::string& wave = "3",
                     const std::string& att = "[2, 82]", const std::string& stars = "\"32\"",
                     const std::string& records = "") {
    // The arguments are pasted in raw, so a caller brings the JSON quotes and brackets along, as
    // in "\"4\"" for the stars. In an upgrade pair such as [2, 82] the first number is the level
    // and the second its value.
    std::string text = R"({"c":)" + coin + R"(,"g":9,"w":)" + wave + R"(,"b":{"Att":)" + att +
                       R"(,"Range":[1,700],"CoolDown":[1,10],"MaxPeople":[1,1],"PlusHp":[1,5000]},)" +
                       R"("h":{"Att":[1,200],"Range":[1,4],"MaxPeople":[1,10]},"s":)" + stars + R"(,"k":[])";
    // Without records the member is left out altogether instead of written empty, which is the
    // form a version 1 code has.
    if (!records.empty()) text += R"(,"r":)" + records;
    return text + "}";
}
// Everything but the records is at its valid default, so a refusal can only come from the records.
std::string Records(const std::string& records) {
    return SaveCode::Seal(SaveCode::kVersion, Progress("250", "3", "[2, 82]", "\"32\"", records));
}

}  // namespace

class SaveCodeTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        DataSave::Load();
    }
    // at checks the index, so a gift list that is too short throws instead of being read past its
    // end.
    static std::string Gift(size_t i) { return Define::GiftCode().at(i); }
    // The gift code itself is the key; a key that was never written reads as the default 0, which
    // means unspent.
    static bool Spent(const std::string& code) { return Store().GetInt(code, 0) != 0; }
    // The persistent progress as one text, to see that nothing changed.
    static std::string Snapshot() {
        // Comparing texts works because Make gives the same text for the same progress; the reward
        // count is set beside it as a value of its own.
        return SaveCode::Make() + "|" + std::to_string(DataSave::RewardAdvCount);
    }
};

// A code made on one device and imported on another replaces that device's progress, keeps the
// gift codes spent on either, and is what the next start loads.
TEST_F(SaveCodeTest, ACodeMovesTheProgressAndTheSpentGiftCodesAreTheUnion) {
    DataSave::SetCoin(1234.5f);
    DataSave::SetGemstone(17);
    DataSave::wave = 7;
    // One call is one step up: after the import CoolDown is expected at id 2 with 9.95, and the
    // hero's attack at 250.
    DataSave::SetBaseAttData(UpgradeType::CoolDown);
    DataSave::SetHeroSkillData(UpgradeType::Att);
    LevelStars::Keep(1, 3);
    LevelStars::Keep(2, 1);
    Store().SetInt(Gift(0), 1);
    const PlayerRecords records{14, 230, "2027-01-03", 420, "2027-01-03", 510};
    records.Store();
    DataSave::Commit();
    std::string code = SaveCode::Make();
    EXPECT_EQ(code.rfind("SC2-", 0), 0u) << code;

    // The other device: a fresh store with progress of its own and another gift spent.
    eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
    // The values in memory outlive the swap of the store. Were they not cleared before Load, the
    // checks below could pass on what the first device left behind.
    DataSave::Reset();
    LevelStars::Clear();
    DataSave::Load();
    DataSave::SetCoin(5);
    Store().SetInt(Gift(1), 1);
    PlayerRecords{30, 500, "2027-01-02", 90, "2027-01-02", 90}.Store();
    SaveCode::Progress progress;
    std::string message;
    // The code is given spaces at both ends and a line break after its twentieth character, as a
    // pasted text may have; Read has to ignore them.
    ASSERT_TRUE(SaveCode::Read("  " + code.substr(0, 20) + "\n" + code.substr(20) + " ", progress, message))
        << message;
    SaveCode::Apply(progress);

    // Clearing the memory once more and loading shows that Apply wrote to the store and did not
    // merely change the values in memory.
    DataSave::Reset();
    LevelStars::Clear();
    DataSave::Load();  // what a restart finds
    EXPECT_FLOAT_EQ(DataSave::Coin(), 1234.5f);
    EXPECT_FLOAT_EQ(DataSave::Gemstone(), 17);
    EXPECT_EQ(DataSave::wave, 7);
    EXPECT_EQ(DataSave::CurrenWave, 7);
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::CoolDown)->id, 2);
    EXPECT_FLOAT_EQ(DataSave::GetBaseAttData(UpgradeType::CoolDown)->_value, 9.95f);
    EXPECT_FLOAT_EQ(DataSave::GetHeroSkillData(UpgradeType::Att)->_value, 250);
    EXPECT_EQ(LevelStars::Best(1), 3);
    EXPECT_EQ(LevelStars::Best(2), 1);
    EXPECT_TRUE(Spent(Gift(0))) << "spent on the first device";
    EXPECT_TRUE(Spent(Gift(1))) << "spent here before the import";
    // Spent on neither device: the union must not mark gifts beyond those two.
    EXPECT_FALSE(Spent(Gift(2)));
    EXPECT_EQ(PlayerRecords::Stored(), records) << "the records came with the code";

    // Re-importing an older code restores its values; one of the version before the records leaves
    // the records as they are.
    std::string older = SaveCode::Seal(1, Progress());
    ASSERT_TRUE(SaveCode::Read(older, progress, message)) << message;
    // The same object still held the records of the first read, so Read has to clear them when a
    // code brings none; otherwise Apply would store them again.
    EXPECT_FALSE(progress.records);
    SaveCode::Apply(progress);
    // The import replaces and does not take the larger value: 1234.5 coins become 250 and level 7
    // becomes level 3.
    EXPECT_FLOAT_EQ(DataSave::Coin(), 250);
    EXPECT_EQ(DataSave::wave, 3);
    EXPECT_TRUE(Spent(Gift(0)) && Spent(Gift(1))) << "a spent code stays spent";
    EXPECT_EQ(PlayerRecords::Stored(), records);
}

// The endless best comes with the code as every other value does; a day's daily records stay where
// the device's are of a later day, so that an earlier code cannot give back a scored run spent.
TEST_F(SaveCodeTest, ADaysDailyRecordsStayWhereTheDevicesAreOfALaterDay) {
    // The six values are the waves and kills of the best endless run, a day with its score, and a
    // day with its best. The two day pairs are decided separately, each by its own day; after is
    // what the device holds once the code is applied.
    struct Case {
        std::string name;
        PlayerRecords device, code, after;
    };
    const PlayerRecords played{3, 40, "2027-01-03", 200, "2027-01-03", 350};  // this device's
    // In the case of a later day the score pair comes from the code, as 01-04 is after 01-03,
    // while the best of 350 stays, as the code's 800 is of 01-02. On the same day the code wins
    // even with less: 200 becomes 100. An empty day gives way to a real one, yet the endless best
    // is replaced even by 0 and 0.
    const std::vector<Case> cases = {
        {"a code of the day before",
         played,
         {9, 90, "2027-01-02", 700, "2027-01-02", 800},
         {9, 90, "2027-01-03", 200, "2027-01-03", 350}},
        {"a code of the same day",
         played,
         {9, 90, "2027-01-03", 100, "2027-01-03", 300},
         {9, 90, "2027-01-03", 100, "2027-01-03", 300}},
        {"a code of a later day",
         played,
         {0, 0, "2027-01-04", 0, "2027-01-02", 800},
         {0, 0, "2027-01-04", 0, "2027-01-03", 350}},
        {"a code without records", played, {}, {0, 0, "2027-01-03", 200, "2027-01-03", 350}},
        {"a device without records",
         {},
         {9, 90, "2027-01-02", 700, "2027-01-02", 800},
         {9, 90, "2027-01-02", 700, "2027-01-02", 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One store plays both devices: the code's records are stored only until Make has read
        // them, then the device's own take their place.
        c.code.Store();
        std::string code = SaveCode::Make();
        c.device.Store();
        SaveCode::Progress progress;
        std::string message;
        ASSERT_TRUE(SaveCode::Read(code, progress, message)) << message;
        SaveCode::Apply(progress);
        EXPECT_EQ(PlayerRecords::Stored(), c.after);
    }
}

// Every code that is not a sound code of this game is refused with its message, and nothing of the
// progress changes.
TEST_F(SaveCodeTest, BadCodesAreRefusedWithTheirMessageAndChangeNothing) {
    DataSave::SetCoin(777);
    PlayerRecords{3, 40, "2027-01-03", 200, "2027-01-03", 350}.Store();
    DataSave::Commit();
    std::string good = SaveCode::Make();
    std::string changed = good;
    // Position 10 lies behind the four characters of the "SC2-" start, and the choice between two
    // letters makes sure that the character really changes.
    changed[10] = changed[10] == 'A' ? 'B' : 'A';
    std::string changedSum = good;
    changedSum.back() = changedSum.back() == '0' ? '1' : '0';
    struct Case {
        std::string name, code, message;
    };
    // A broken wrapping or a wrong shape is reported as damaged, a well-formed value outside its
    // bounds as out of range: a score of 2.5 is the first, a best of -20 the second. Among the
    // bounds, 1e39 is above the largest float of about 3.4e38, 2147483647 is the largest 32-bit
    // int, so that adding one to it would overflow, and 18446744073709551615 is 2^64 - 1, which
    // must not wrap round to -1.
    const std::vector<Case> cases = {
        {"cut at its end", good.substr(0, good.size() - 5), SaveCode::Msg_Damaged},
        {"cut in half", good.substr(0, good.size() / 2), SaveCode::Msg_Damaged},
        {"only its start", "SC1-", SaveCode::Msg_Damaged},
        {"one character changed", changed, SaveCode::Msg_Damaged},
        {"its checksum changed", changedSum, SaveCode::Msg_Damaged},
        {"not a code at all", "hello, world", SaveCode::Msg_Damaged},
        {"sound but not JSON", SaveCode::Seal(1, "{not json"), SaveCode::Msg_Damaged},
        {"a member missing", SaveCode::Seal(1, R"({"c":1,"g":1,"w":1})"), SaveCode::Msg_Damaged},
        {"an unknown version", SaveCode::Seal(SaveCode::kVersion + 1, Progress()), SaveCode::Msg_Version},
        {"version zero", SaveCode::Seal(0, Progress()), SaveCode::Msg_Version},
        {"negative coins", SaveCode::Seal(1, Progress("-1")), SaveCode::Msg_OutOfRange},
        {"coins beyond a float", SaveCode::Seal(1, Progress("1e39")), SaveCode::Msg_OutOfRange},
        {"level 0", SaveCode::Seal(1, Progress("1", "0")), SaveCode::Msg_OutOfRange},
        {"a level beyond the ceiling", SaveCode::Seal(1, Progress("1", "100001")), SaveCode::Msg_OutOfRange},
        {"an upgrade at level 0", SaveCode::Seal(1, Progress("1", "3", "[0, 82]")), SaveCode::Msg_OutOfRange},
        {"an upgrade beyond the last level", SaveCode::Seal(1, Progress("1", "3", "[2147483647, 82]")),
         SaveCode::Msg_OutOfRange},
        {"four stars", SaveCode::Seal(1, Progress("1", "3", "[2, 82]", "\"4\"")), SaveCode::Msg_OutOfRange},
        {"a best run of -1 waves", Records(R"([-1,0,"",0,"",0])"), SaveCode::Msg_OutOfRange},
        {"best kills beyond the records' bound", Records(R"([5,1000000001,"",0,"",0])"),
         SaveCode::Msg_OutOfRange},
        {"a daily score beyond any integer's", Records(R"([0,0,"2027-01-03",18446744073709551615,"",0])"),
         SaveCode::Msg_OutOfRange},
        {"a negative best of the day", Records(R"([0,0,"",0,"2027-01-03",-20])"), SaveCode::Msg_OutOfRange},
        {"a day that does not exist", Records(R"([0,0,"2027-02-30",10,"",0])"), SaveCode::Msg_OutOfRange},
        {"a day in another form", Records(R"([0,0,"",0,"03/01/2027",10])"), SaveCode::Msg_OutOfRange},
        {"a score that is not whole", Records(R"([0,0,"2027-01-03",2.5,"",0])"), SaveCode::Msg_Damaged},
        {"records of another shape", Records(R"([3,40,"2027-01-03",200])"), SaveCode::Msg_Damaged},
        {"records that are not a list", Records(R"({"waves":3})"), SaveCode::Msg_Damaged},
        {"empty", "", SaveCode::Msg_Empty},
        {"only spaces", " \n\t ", SaveCode::Msg_Empty},
        {"1 MiB of text", std::string(1 << 20, 'A'), SaveCode::Msg_TooLong},
    };
    const std::string before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveCode::Progress progress;
        // No accepted code can carry negative coins, so -5 can only still be here if Read wrote
        // nothing.
        progress.coin = -5;  // left alone on a refusal
        std::string message;
        EXPECT_FALSE(SaveCode::Read(c.code, progress, message));
        EXPECT_EQ(message, c.message);
        EXPECT_FLOAT_EQ(progress.coin, -5);
        // Compared after every case and not once at the end, so that the trace names the code that
        // changed something.
        EXPECT_EQ(Snapshot(), before);
    }
}
