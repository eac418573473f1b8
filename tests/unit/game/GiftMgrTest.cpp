/*
 * Redeems gift codes through GiftMgr and reads back what changed: the coin and gemstone totals,
 * the toasts, and the key that marks a code as spent in the settings store. A code goes from the
 * shipped list into Check, which pays the reward, stores the code and calls the refresh callback.
 * The totals are static and the managers are singletons, so the fixture loads the totals anew
 * before a redeeming test begins. The last two tests use no fixture: they check the shipped list
 * itself and the parser that sorts faulty entries out.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/GiftCodeFile.h"
#include "game/data/GiftMgr.h"
#include "game/framework/MsgMgr.h"
#include "tests/unit/game/DataFixture.h"

// Redeeming gift codes once per installation.
class GiftMgrTest : public DataFixture {
protected:
    void SetUp() override {
        // The base fixture must be ready before Load reads the totals. The tests below count on a
        // start of 100 coins and 5 gemstones.
        DataFixture::SetUp();
        DataSave::Load();
    }
    // Taking the toasts also empties the list, so a later call returns just what was shown since.
    static std::vector<std::string> Toasts() { return MsgMgr::Instance().TakeShown(); }
    using Texts = std::vector<std::string>;
    // The code of the shipped list whose reward is `reward`.
    static std::string CodeFor(const std::string& reward) {
        for (const auto& e : Define::GiftMap())
            if (e.value == reward) return e.key;
        // A non-void function cannot use ASSERT, so a missing reward records a failure and the
        // test runs on with an empty code.
        ADD_FAILURE() << "no gift pays " << reward;
        return {};
    }
};

TEST_F(GiftMgrTest, AGemstoneCodePaysOnceAndThenIsNotFound) {
    std::string code = CodeFor("gemstone|10");
    int refreshed = 0;
    GiftMgr::Instance().Check(code, [&] { ++refreshed; });
    EXPECT_EQ(DataSave::Gemstone(), 15);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Toasts(), Texts{"宝石增加:10"});
    EXPECT_EQ(Store().GetInt(code), 1);

    // The stored key from the first call makes this one fail like an unknown code: the total stays
    // at 5 + 10 = 15 and the callback is not run again.
    GiftMgr::Instance().Check(code, [&] { ++refreshed; });
    EXPECT_EQ(DataSave::Gemstone(), 15);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Toasts(), Texts{"未查询到相关礼包！"});
}

TEST_F(GiftMgrTest, ACoinCodeAddsToTheCoins) {
    GiftMgr::Instance().Check(CodeFor("coin|3000"), nullptr);
    EXPECT_EQ(DataSave::Coin(), 3100);
    EXPECT_EQ(Toasts(), Texts{"金币增加:3000"});
}

// The code is spent with its reward or not at all: a store that refuses the coins keeps the code too.
TEST_F(GiftMgrTest, ACodeAndItsCoinsReachTheFileTogether) {
    const std::filesystem::path file = overlay / "settings.db";
    // The file store has to be current before the totals are reset and loaded, so that Check
    // writes to this file.
    eng::SettingsStore::SetCurrent(eng::SettingsStore::Open(file.string()));
    DataSave::Reset();
    DataSave::Load();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // A trigger is part of the database itself, so it also acts on the store's own connection.
        // RAISE(ABORT) makes the insert of the coin row fail while a row with another key could
        // still go in.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'coin' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::string code = CodeFor("coin|3000");
    GiftMgr::Instance().Check(code, nullptr);
    // A second store opened on the same file shows what was really written, not what the current
    // store holds in memory.
    auto onDisk = eng::SettingsStore::Open(file.string());
    EXPECT_FALSE(onDisk->HasKey(code)) << "the code is not spent without its coins";
    EXPECT_NE(onDisk->GetFloat(DataSave::kCoinKey), 3100);
}

TEST_F(GiftMgrTest, ACodeNotInTheListPaysNothingAndIsNotStored) {
    std::string code = Define::GiftCode().front();
    std::string otherCase = code;
    // Swaps the case of each letter; digits come through unchanged. The ASSERT below guards
    // against a code without letters, which would still be valid.
    for (char& c : otherCase)
        c = std::islower(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c))
                                                        : static_cast<char>(std::tolower(c));
    ASSERT_NE(otherCase, code);
    for (const std::string& bad : {std::string("AAAABBBBCCCCDDDD"), otherCase}) {
        int refreshed = 0;
        GiftMgr::Instance().Check(bad, [&] { ++refreshed; });
        EXPECT_EQ(refreshed, 0) << bad;
        EXPECT_FALSE(Store().HasKey(bad)) << bad;
    }
    EXPECT_EQ(DataSave::Coin(), 100);
    EXPECT_EQ(DataSave::Gemstone(), 5);
    EXPECT_EQ(Toasts(), (Texts{"未查询到相关礼包！", "未查询到相关礼包！"}));
}

TEST_F(GiftMgrTest, AnUnknownRewardWordPaysNothing) {
    GiftMgr::Instance().AnalysisData("diamond|5");
    // Without a "|" there is no amount, so even a known word pays nothing and shows no toast.
    GiftMgr::Instance().AnalysisData("coin");
    EXPECT_EQ(DataSave::Coin(), 100);
    EXPECT_EQ(DataSave::Gemstone(), 5);
    EXPECT_TRUE(Toasts().empty());
    GiftMgr::Instance().AnalysisData("coin|2.5");
    // 102.5 has an exact float value, so plain equality works here.
    EXPECT_EQ(DataSave::Coin(), 102.5f);
    EXPECT_EQ(Toasts(), Texts{"金币增加:2.5"});
}

TEST(GiftCodeFile, TheShippedCodesAreSixKeysWithTheirRewardsInOrder) {
    const std::vector<std::string>& codes = Define::GiftCode();
    ASSERT_EQ(codes.size(), 6u);
    const char* rewards[] = {"coin|2000",  "coin|3000",   "coin|5000",
                             "gemstone|5", "gemstone|10", "gemstone|15"};
    // Index i ties three things together: the code list, the expected reward and the map entry.
    // Reordering the shipped list breaks this test even if the pairs stay right.
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_TRUE(GiftCodeFile::IsValidCode(codes[i])) << codes[i];
        const std::string* reward = Define::GiftMap().Find(codes[i]);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(*reward, rewards[i]);
        EXPECT_EQ(Define::GiftMap().EntryAt(i).key, codes[i]);
    }
}

TEST(GiftCodeFile, AFaultyEntryIsLeftOutAndNamed) {
    std::vector<GiftCodeFile::Gift> gifts;
    std::vector<std::string> errors;
    bool ok = GiftCodeFile::Parse(R"([
        {"code": "abcdEFGH12345678", "reward": "coin|100"},
        {"code": "short", "reward": "coin|100"},
        {"code": "abcdEFGH1234567!", "reward": "coin|100"},
        {"code": "ZZZZEFGH12345678", "reward": "gold|100"},
        {"code": "YYYYEFGH12345678", "reward": "gemstone|-1"},
        {"code": "abcdEFGH12345678", "reward": "gemstone|5"},
        {"code": 12}])",
                                  "gifts.json", gifts, errors);
    EXPECT_FALSE(ok);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].code, "abcdEFGH12345678");
    // Six of the seven entries fail, and errors keep the order of the list. Entries count from 0,
    // so "short" is entry 1 and gives errors[0], while the repeated code is entry 5 and gives
    // errors[4].
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_NE(errors[0].find("gifts.json: entry 1"), std::string::npos);
    EXPECT_NE(errors[4].find("listed twice"), std::string::npos);

    // Emptied first, so that the single error counted below belongs to the broken JSON alone.
    errors.clear();
    EXPECT_FALSE(GiftCodeFile::Parse("[{", "gifts.json", gifts, errors));
    EXPECT_EQ(errors.size(), 1u);
}
