/*
 * Exercises SettingsStore against real files in a temporary folder: typed reads and writes,
 * batches, frames, refused commits, damaged files and the choice of data folder. Most tests write
 * through one store and then open a second one on the same path, since that one shows what has
 * reached the file and not what the first holds in memory. A commit happens at once for a lone
 * write, at the end of the outermost batch, or at EndFrame between BeginFrame and EndFrame. Faults
 * come from FaultyVfs, from a second SQLite connection or from bytes changed directly in the file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "engine/base/DateText.h"
#include "engine/base/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/SettingsStore.h"
#include "support/FaultyVfs.h"
#include "support/StoreFiles.h"

namespace fs = std::filesystem;
using eng::SettingsStore;

namespace {

// Lists the copies set aside for settings.db. They are sorted because a directory iterator
// promises no order and tests index the result. The prefix is fixed, so a test that uses another
// file name has to ask the store for DamagedCopy() instead.
std::vector<fs::path> DamagedCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("settings.db.damaged-")) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Gives each test a folder of its own, named after the process and the test so that tests run in
// parallel do not share files. Stores must be closed or finished with before TearDown deletes the
// folder.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        // Drops lines logged earlier, so that later checks on the log see what this test caused.
        eng::Log::TakeRecent();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("sc-store-" + std::to_string(getpid()) + "-" + name);
        // A run that died before its TearDown may have left a folder under the same process
        // number.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.db";
    }
    void TearDown() override {
        // Undone here and not in the test that sets the clock, so that it also happens when an
        // ASSERT leaves that test early.
        eng::SetClockForTests(std::nullopt);
        fs::remove_all(dir);
    }
    std::unique_ptr<SettingsStore> OpenFile() { return SettingsStore::Open(file.string()); }

    fs::path dir;
    fs::path file;
};

TEST_F(SettingsStoreTest, MissingKeysGiveTheirDefaults) {
    auto store = SettingsStore::OpenInMemory();
    EXPECT_EQ(store->GetInt("wave", 1), 1);
    EXPECT_EQ(store->GetFloat("coin", 100.0f), 100.0f);
    EXPECT_EQ(store->GetString("baseAtt", "{}"), "{}");
    EXPECT_EQ(store->GetInt("rewardAdvCount"), 0);
    EXPECT_FALSE(store->HasKey("wave"));
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(store->DeleteKey("wave")) << "deleting a missing key is not a failure";
}

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
    // In this range one float step is 2^-22, and the value lies 21 steps under 3, about 0.000005.
    // A store that rounded to a few digits would give back 3, so the test compares bits after
    // reopening.
    const float almostThree = std::bit_cast<float>(0x403FFFEBu);  // a cooldown just below 3
    const std::string table = R"({"Att":{"id":3,"skillType":0,"type":0,"_value":89.0}})";
    {
        auto store = OpenFile();
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->SetInt("wave", 7));
        EXPECT_TRUE(store->SetFloat("coin", 1234.5f));
        EXPECT_TRUE(store->SetFloat("cooldown", almostThree));
        EXPECT_TRUE(store->SetFloat("sfxVolume", 0.1f));
        EXPECT_TRUE(store->SetString("baseAtt", table));
        EXPECT_TRUE(store->SetString("lastTmer", "2024-03-05 00:00:00"));
        EXPECT_TRUE(store->SetString("empty", ""));
        EXPECT_TRUE(store->SetInt("wave", 8));  // a second write replaces the first
        EXPECT_TRUE(store->SetInt("gone", 1));
        EXPECT_TRUE(store->DeleteKey("gone"));
    }
    // The first store has been destroyed by now, so these values come from the file.
    auto store = OpenFile();
    EXPECT_EQ(store->GetInt("wave", 1), 8);
    EXPECT_EQ(store->GetFloat("coin"), 1234.5f);
    EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("cooldown")), 0x403FFFEBu);
    EXPECT_EQ(store->GetFloat("sfxVolume", 0.5f), 0.1f);
    EXPECT_EQ(store->GetString("baseAtt", "{}"), table);
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_FALSE(store->HasKey("gone"));

    // Keys() is expected in key order whatever the kind, with one entry per key: wave shows its
    // second value, and the deleted key is absent. An empty string is still an entry, which is why
    // its line ends at the equals sign.
    std::vector<SettingsStore::Entry> entries = store->Keys();
    std::vector<std::string> listed;
    listed.reserve(entries.size());
    for (const auto& e : entries)
        listed.push_back(std::string(SettingsStore::KindName(e.kind)) + " " + e.key + "=" + e.ValueText());
    EXPECT_EQ(listed, (std::vector<std::string>{"string baseAtt=" + table, "float coin=1234.5",
                                                "float cooldown=2.999995",
                                                "string empty=", "string lastTmer=2024-03-05 00:00:00",
                                                "float sfxVolume=0.1", "int wave=8"}));
}

// Numbers convert between int and float, but text and numbers do not: a read across that line
// gives the caller's default. The defaults are negative or odd, so that a default cannot be taken
// for a converted value.
TEST_F(SettingsStoreTest, ReadingAcrossKindsFollowsOneRule) {
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> write;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults used for every read: -1, -1.5 and "def".
    const Case cases[] = {
        {"int reads as float", [](SettingsStore& s) { s.SetInt("k", 7); }, 7, 7.0f, "def"},
        {"float truncates toward zero", [](SettingsStore& s) { s.SetFloat("k", 2.9f); }, 2, 2.9f, "def"},
        {"negative float truncates toward zero", [](SettingsStore& s) { s.SetFloat("k", -2.9f); }, -2, -2.9f,
         "def"},
        {"huge float clamps", [](SettingsStore& s) { s.SetFloat("k", 3e10f); }, INT_MAX, 3e10f, "def"},
        {"numeric text stays text", [](SettingsStore& s) { s.SetString("k", "12"); }, -1, -1.5f, "12"},
        {"a later write changes the kind",
         [](SettingsStore& s) {
             // A key has one value of one kind. After the int is written, reading a string gives
             // the default, which shows that the old text is gone and not kept beside the number.
             s.SetString("k", "text");
             s.SetInt("k", 3);
         },
         3, 3.0f, "def"},
    };
    for (const Case& c : cases) {
        auto store = SettingsStore::OpenInMemory();
        c.write(*store);
        EXPECT_EQ(store->GetInt("k", -1), c.asInt) << c.name;
        EXPECT_EQ(store->GetFloat("k", -1.5f), c.asFloat) << c.name;
        EXPECT_EQ(store->GetString("k", "def"), c.asString) << c.name;
        EXPECT_TRUE(store->HasKey("k")) << c.name;
    }
}

// Keys must be treated as data, compared by exact bytes, with case counting. Each value holds its
// key and index, so two keys that were merged or mixed up would show in the text read back.
TEST_F(SettingsStoreTest, KeysWithQuotesAndSqlAreStoredAsPlainKeys) {
    const std::vector<std::string> keys = {
        "'",
        "\"",
        "a'b\"c",
        "x'); DROP TABLE settings; --",
        "' OR '1'='1",
        "%",
        "_",
        "coin",
        "Coin",
        "COIN",
        "1",
        "key with spaces ",
        "礼包码VIP888",
        "",
        "line\nbreak",
    };
    {
        auto store = OpenFile();
        for (size_t i = 0; i < keys.size(); ++i)
            ASSERT_TRUE(store->SetString(keys[i], keys[i] + "#" + std::to_string(i)));
        // Wildcard-looking keys name only themselves.
        EXPECT_TRUE(store->DeleteKey("%"));
        EXPECT_TRUE(store->HasKey("_"));
        EXPECT_TRUE(store->HasKey("coin"));
    }
    auto store = OpenFile();
    std::vector<std::string> expected;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "%") {
            EXPECT_FALSE(store->HasKey("%"));
            continue;
        }
        expected.push_back(keys[i]);
        EXPECT_EQ(store->GetString(keys[i]), keys[i] + "#" + std::to_string(i)) << "key [" << keys[i] << "]";
    }
    std::vector<std::string> listed;
    for (const auto& e : store->Keys())
        listed.push_back(e.key);
    // Keys() must give the same order as std::string comparison, which goes by bytes: the empty
    // key first, and COIN before Coin before coin.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    // This spelling was not stored, so a comparison that ignored case would wrongly find it.
    EXPECT_FALSE(store->HasKey("cOIN"));
}

// Compares two views of one file: the store inside the batch, and a fresh store opened for each
// check. The commit comes when the outermost Batch is destroyed, so the braces decide when the
// readers may see the values.
TEST_F(SettingsStoreTest, BatchCommitsAllItsWritesAtOnce) {
    auto store = OpenFile();
    // A store opened now sees only what is committed.
    auto reader = [&] { return OpenFile(); };
    store->SetInt("wave", 1);
    {
        SettingsStore::Batch save(*store);
        store->SetFloat("coin", 250.0f);
        store->SetInt("wave", 3);
        {
            SettingsStore::Batch inner(*store);
            store->SetString("baseAtt", "{\"Att\":{}}");
        }
        EXPECT_EQ(store->GetInt("wave"), 3) << "a batch reads its own writes";
        EXPECT_FALSE(reader()->HasKey("coin"));
        EXPECT_FALSE(reader()->HasKey("baseAtt")) << "an inner batch commits with the outermost";
        // The file still has the value written before the batch began, while the batch itself
        // already reads 3.
        EXPECT_EQ(reader()->GetInt("wave"), 1);
    }
    EXPECT_EQ(reader()->GetFloat("coin"), 250.0f);
    EXPECT_EQ(reader()->GetInt("wave"), 3);
    EXPECT_EQ(reader()->GetString("baseAtt"), "{\"Att\":{}}");
}

// Ends a batch by an exception, by Cancel and by the Cancel of a nested batch. In each case both
// the open store and the file must be back at the values from before: wave 1 and gemstone 5, with
// no coin.
TEST_F(SettingsStoreTest, FailedBatchLeavesNothingWritten) {
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> save;
    };
    auto writes = [](SettingsStore& s) {
        s.SetInt("wave", 9);
        s.SetFloat("coin", 50.0f);
        s.DeleteKey("gemstone");
    };
    const Case cases[] = {
        {"an exception ends the batch",
         [&](SettingsStore& s) {
             EXPECT_THROW(
                 {
                     SettingsStore::Batch save(s);
                     writes(s);
                     throw std::runtime_error("save interrupted");
                 },
                 std::runtime_error);
         }},
        {"the batch is cancelled",
         [&](SettingsStore& s) {
             SettingsStore::Batch save(s);
             writes(s);
             save.Cancel();
             EXPECT_FALSE(s.SetString("later", "x")) << "writes after a cancel are refused";
         }},
        {"a nested batch is cancelled",
         [&](SettingsStore& s) {
             SettingsStore::Batch save(s);
             // This write comes before the inner batch and belongs to the outer one. Cancelling
             // the inner batch must take it back too, along with the write that follows.
             s.SetInt("wave", 9);
             {
                 SettingsStore::Batch inner(s);
                 writes(s);
                 inner.Cancel();
             }
             s.SetString("later", "x");
         }},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        {
            auto store = OpenFile();
            store->SetInt("wave", 1);
            store->SetFloat("gemstone", 5.0f);
            c.save(*store);
            // Checked on the same store, because its own reads must go back to the old values as
            // well as the file.
            EXPECT_EQ(store->GetInt("wave"), 1) << c.name;
            EXPECT_FALSE(store->HasKey("coin")) << c.name;
            EXPECT_FALSE(store->HasKey("later")) << c.name;
            // The store is usable for the next save.
            SettingsStore::Batch next(*store);
            // The batch is declared after the store, so it is destroyed first and commits while
            // the store is still open.
            store->SetInt("wave", 2);
        }
        auto reopened = OpenFile();
        EXPECT_EQ(reopened->GetInt("wave"), 2) << c.name;
        EXPECT_EQ(reopened->GetFloat("gemstone"), 5.0f) << c.name;
        EXPECT_FALSE(reopened->HasKey("coin")) << c.name;
        EXPECT_FALSE(reopened->HasKey("later")) << c.name;
    }
}

// A file that cannot be written for now refuses the commit of a payment and what it pays for: both
// wait in memory, nothing of them reaches the file, the store tries once a frame, and the first good
// attempt writes them together.
TEST_F(SettingsStoreTest, ACommitTheFileRefusesIsKeptWholeAndRetriedUntilItIsWritten) {
    struct Case {
        const char* name;
        std::function<void()> fail;  // the fault, in force until the case clears it
        std::function<void()> mend;
    };
    sqlite3* other = nullptr;
    // Returns a function that puts the fault in force when it is called. The fault is held by
    // value, so it outlives the temporary in the table below.
    const auto fault = [](FaultyVfs::Faults f) { return [f] { FaultyVfs::Set() = f; }; };
    const auto clear = [] { FaultyVfs::Clear(); };
    const Case cases[] = {
        {"a full disk", fault({.write = SQLITE_FULL}), clear},
        {"a read-only file", fault({.write = SQLITE_READONLY}), clear},
        {"an immutable file", fault({.write = SQLITE_IOERR_WRITE}), clear},
        {"a folder where no journal can be made", fault({.openJournal = SQLITE_CANTOPEN}), clear},
        {"a sync that fails", fault({.sync = SQLITE_IOERR_FSYNC}), clear},
        {"a busy lock", fault({.lock = SQLITE_BUSY}), clear},
        {"another program holding the file",
         [&] {
             // A real lock this time: the connection stays open in `other` with an exclusive
             // transaction until mend rolls it back and closes it.
             ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         [&] {
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         }},
        {"a trigger refusing the key",
         [&] {
             // Refuses one key only. Coin could be written by itself here, so this case catches a
             // store that saves key by key: the file would then hold 2300 coins without the cdkey
             // that goes with them.
             RawSql(file,
                    "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'cdkey' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
         },
         [&] { RawSql(file, "DROP TRIGGER refuse;"); }},
    };
    // Declared outside the loop so that it is there before the first store opens and outlives
    // every store made in it.
    FaultyVfs vfs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto previous = SettingsStore::SetCurrent(OpenFile());
        SettingsStore& store = SettingsStore::Current();
        // Outside a frame and a batch this is written at once, before the fault, and is the value
        // the file must keep until the retry succeeds.
        store.SetFloat("coin", 300);
        c.fail();
        eng::Log::TakeRecent();
        SettingsStore::BeginFrame();
        {
            SettingsStore::Batch redeem(store);
            // The writes return true although the file refuses them, because the commit is not
            // tried before EndFrame. The failure shows in GetHealth() and HasUnwritten().
            EXPECT_TRUE(store.SetFloat("coin", 2300));
            EXPECT_TRUE(store.SetInt("cdkey", 1));
        }
        SettingsStore::EndFrame();
        EXPECT_EQ(store.GetHealth(), SettingsStore::Health::Retrying);
        EXPECT_TRUE(store.HasUnwritten());
        EXPECT_EQ(store.GetFloat("coin"), 2300) << "the run goes on with what the player saw";
        EXPECT_TRUE(eng::Log::Contains(file.string()));
        // More frames, more changes: each frame tries again, and the failure is counted once.
        for (int frame = 0; frame < 3; ++frame) {
            SettingsStore::BeginFrame();
            store.SetInt("wave", 2 + frame);
            SettingsStore::EndFrame();
        }
        // Four frames have failed by now, the first and the three of the loop, but they count as
        // one trouble.
        EXPECT_EQ(store.GetTroubles().failed, 1);
        EXPECT_TRUE(store.HasUnwritten());
        c.mend();
        {
            // Read after mend, since a lock still held would stop this store too, and before the
            // next frame, which writes what waits. The braces close it so that it is not in the
            // way of that frame.
            auto before = OpenFile();
            EXPECT_EQ(before->GetFloat("coin"), 300) << "nothing of the refused save is in the file";
            EXPECT_FALSE(before->HasKey("cdkey"));
        }
        // A frame without changes is enough to try again.
        SettingsStore::BeginFrame();
        SettingsStore::EndFrame();
        EXPECT_EQ(store.GetHealth(), SettingsStore::Health::Written);
        EXPECT_FALSE(store.HasUnwritten());
        // The returned store is dropped here, which ends it; `store` must not be used after this
        // line.
        SettingsStore::SetCurrent(std::move(previous));
        auto after = OpenFile();
        EXPECT_EQ(after->GetFloat("coin"), 2300);
        EXPECT_EQ(after->GetInt("cdkey"), 1);
        // The loop wrote 2, 3 and 4 while saves failed, and the last one counts.
        EXPECT_EQ(after->GetInt("wave"), 4);
    }
}

// The store's own wait for a locked file is a few milliseconds (bench/LockedStoreBench.cpp measures
// the frame); outside a batch a change made while saves fail waits for the next attempt, and a store
// ended while its file is refused writes what waits once the file takes it.
TEST_F(SettingsStoreTest, ChangesWaitingWhenTheStoreEndsAreTriedOnceMore) {
    // Outside a batch, the first refused write puts the store in Retrying. After that, new values
    // pile up in memory without touching the file until Retry() is called or the store is
    // destroyed.
    FaultyVfs vfs;
    {
        auto store = OpenFile();
        store->SetInt("wave", 1);
        FaultyVfs::Set().write = SQLITE_FULL;
        store->SetInt("wave", 5);
        EXPECT_EQ(store->GetHealth(), SettingsStore::Health::Retrying);
        store->SetFloat("coin", 7);
        // Counted after the first coin write, so that the second one is measured alone. An equal
        // count means that it did not reach the file system.
        int refused = FaultyVfs::Refused();
        store->SetFloat("coin", 8);
        EXPECT_EQ(FaultyVfs::Refused(), refused) << "no attempt per change while saves fail";
        EXPECT_FALSE(store->Retry());
        // The fault must go before the closing brace: the store's destructor makes the last
        // attempt, which writes wave 5 and coin 8.
        FaultyVfs::Clear();
    }
    auto reopened = OpenFile();
    EXPECT_EQ(reopened->GetInt("wave"), 5);
    EXPECT_EQ(reopened->GetFloat("coin"), 8);
}

// Each case leaves a file the store cannot use, either broken as a database or sound but with the
// wrong contents. Opening must move it aside byte for byte, say so in the log, and go on with an
// empty store that saves to the original path.
TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"not a database", [&] { WriteBytes(file, "coin=100\nwave=3\n这不是数据库\n"); }},
        {"corrupt pages",
         [&] {
             {
                 auto store = OpenFile();
                 // One batch turns 400 writes into one commit. With 200 bytes each they fill about
                 // 80000 bytes, well beyond the pages overwritten below.
                 SettingsStore::Batch save(*store);
                 for (int i = 0; i < 400; ++i)
                     store->SetString("key" + std::to_string(i), std::string(200, 'v'));
             }
             std::string bytes = ReadBytes(file);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Spoils bytes 4096 to 12287 and leaves the first 4096 alone. The SQLite header is
             // still right, so the damage cannot be found by looking at the start of the file.
             for (size_t i = 4096; i < size_t{3} * 4096; ++i)
                 bytes[i] = static_cast<char>(0xA5);
             WriteBytes(file, bytes);
         }},
        {"cut short by one byte",
         [&] {
             {
                 auto store = OpenFile();
                 for (int i = 0; i < 40; ++i)
                     store->SetString("key" + std::to_string(i), std::string(200, 'v'));
             }
             std::string bytes = ReadBytes(file);
             // One byte less leaves the last page incomplete, while the header and the pages
             // before it are untouched.
             WriteBytes(file, bytes.substr(0, bytes.size() - 1));
         }},
        {"another program's database",
         [&] { RawSql(file, "CREATE TABLE scores (name TEXT, points INTEGER);"); }},
        {"a view where the settings table belongs",
         [&] {
             // The name, the columns and the version number fit, but settings is a view. A check
             // that merely selected the three columns would accept it.
             RawSql(file,
                    "CREATE TABLE kept (key TEXT, kind TEXT, value);"
                    "CREATE VIEW settings AS SELECT key, kind, value FROM kept; PRAGMA user_version = 1;");
         }},
        {"settings table of another shape",
         [&] { RawSql(file, "CREATE TABLE settings (k TEXT, v TEXT); PRAGMA user_version = 1;"); }},
        {"a newer schema",
         [&] {
             // The table has the usual columns and only the version differs, so the version must
             // be read as well as the shape.
             RawSql(file,
                    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
                    "PRAGMA user_version = 9;");
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        const std::string original = ReadBytes(file);
        eng::Log::TakeRecent();
        {
            auto store = OpenFile();
            bool saidSo = false;
            // The level, the word and the path must be on one and the same line; three separate
            // lines would not do.
            for (const auto& line : eng::Log::TakeRecent())
                saidSo |= line.level == eng::LogLevel::Error &&
                          line.text.find("damaged") != std::string::npos &&
                          line.text.find(file.string()) != std::string::npos;
            EXPECT_TRUE(saidSo) << c.name << ": an error line names the damaged file";
            std::vector<fs::path> copies = DamagedCopies(dir);
            ASSERT_EQ(copies.size(), 1u) << c.name;
            EXPECT_EQ(ReadBytes(copies[0]), original) << c.name << ": the damaged file is kept as it was";

            ASSERT_TRUE(store->IsPersistent()) << c.name;
            // The default of 1 comes back. The first case has the text wave=3 in its file, and
            // none of that may be read as a setting.
            EXPECT_EQ(store->GetInt("wave", 1), 1) << c.name;
            EXPECT_FALSE(store->HasKey("key1")) << c.name;
            EXPECT_TRUE(store->SetInt("wave", 4)) << c.name;
        }
        auto reopened = OpenFile();
        EXPECT_EQ(reopened->GetInt("wave", 1), 4) << c.name;
        EXPECT_EQ(DamagedCopies(dir).size(), 1u) << c.name << ": the fresh store is not damaged";
    }
}

// A file that goes bad while the game runs is kept aside at the first write that finds it so, and
// everything the run has (the values from before, the failing write, an open batch) goes on in a
// fresh file at the same path.
TEST_F(SettingsStoreTest, AFileThatGoesBadDuringTheRunIsReplacedAndNothingIsLost) {
    // `spoil` damages the file under an open store, and `writes` makes the change that finds it
    // out. Every case must end with wave 7 and coin 5100 in a fresh file, whether the change came
    // alone, in a batch or in a frame.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void(SettingsStore&)> writes;
    };
    // The first 100 bytes are the SQLite header, so the file no longer reads as a database.
    const auto scribble = [&] {
        std::string bytes = ReadBytes(file);
        for (size_t i = 0; i < 100; ++i)
            bytes[i] = 'X';
        WriteBytes(file, bytes);
    };
    // The file is emptied in place, so the store's open handle now refers to an empty file. SQLite
    // takes an empty file for a new database, so the loss has to be noticed in another way than by
    // an error about its format.
    const auto cut = [&] { fs::resize_file(file, 0); };
    const auto replace = [&] {
        // Another sound store, renamed over the one the game has open.
        const fs::path other = dir / "other.db";
        { SettingsStore::Open(other.string())->SetInt("wave", 40); }
        // After the rename the path leads to another file, while the store's handle still refers
        // to the old one, which no longer has a name. Saves through that handle would be lost when
        // the store closes. The newcomer holds wave 40, so finding 7 at the end shows which values
        // won.
        fs::rename(other, file);
    };
    const auto single = [](SettingsStore& s) { EXPECT_TRUE(s.SetFloat("coin", 5100)); };
    const auto frame = [](SettingsStore& s) {
        SettingsStore::BeginFrame();
        s.SetFloat("coin", 5100);
        // A deletion has to carry over too: copying the old values to the fresh file without it
        // would bring the key back.
        s.DeleteKey("gone");
        SettingsStore::EndFrame();
    };
    const Case cases[] = {
        {"a single write to a scribbled file", scribble, single},
        {"a batch to a scribbled file", scribble,
         [](SettingsStore& s) {
             SettingsStore::Batch save(s);
             EXPECT_TRUE(s.SetFloat("coin", 5100));
             EXPECT_TRUE(s.SetString("cdkey", "1"));
         }},
        {"a frame to a scribbled file", scribble, frame},
        {"a frame to a file cut to nothing in place", cut, frame},
        {"a frame to a file another store was renamed over", replace, frame},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto owned = OpenFile();
        // The reference is taken before the pointer is moved. The store itself stays where it is,
        // so the reference holds until the store is ended below. It has to be the current store
        // for BeginFrame and EndFrame to act on it.
        SettingsStore& store = *owned;
        auto previous = SettingsStore::SetCurrent(std::move(owned));
        store.SetInt("wave", 7);
        store.SetString("gone", "x");
        c.spoil();
        // Taken after the damage, because the copy must match what was found at the path: nothing
        // for the cut file, the other store's bytes for the renamed one.
        const std::string scribbled = ReadBytes(file);
        eng::Log::TakeRecent();
        c.writes(store);
        bool told = false;
        for (const auto& line : eng::Log::TakeRecent())
            told |=
                line.level == eng::LogLevel::Error &&
                line.text.starts_with("kept the damaged settings store as " + file.string() + ".damaged-");
        EXPECT_TRUE(told) << c.name << ": the log line names the kept file first";
        std::vector<fs::path> copies = DamagedCopies(dir);
        ASSERT_EQ(copies.size(), 1u) << c.name;
        EXPECT_EQ(ReadBytes(copies[0]), scribbled) << c.name << ": kept as it was found";
        EXPECT_EQ(store.DamagedCopy(), copies[0].string()) << c.name;
        EXPECT_TRUE(store.IsPersistent()) << c.name;
        SettingsStore::SetCurrent(std::move(previous));  // ends the store

        auto reopened = OpenFile();
        EXPECT_FALSE(reopened->StartedFresh()) << c.name << ": the fresh file is sound";
        // The fresh file itself remembers the copy's name, so a later start can tell the player
        // about it.
        EXPECT_EQ(reopened->ReplacedEarlier(), copies[0].string()) << c.name << ": the next start can tell";
        reopened->ForgetReplaced();
        // Opened anew while `reopened` is still open, so the note must have been cleared in the
        // file and not just in memory.
        EXPECT_EQ(OpenFile()->ReplacedEarlier(), "") << c.name << ": told once";
        EXPECT_EQ(reopened->GetInt("wave"), 7) << c.name;
        EXPECT_EQ(reopened->GetFloat("coin"), 5100) << c.name;
        // Only the frame writes delete this key, so the case's name picks them out. Renaming a
        // case would silently drop the check.
        if (std::string(c.name).starts_with("a frame")) {
            EXPECT_FALSE(reopened->HasKey("gone"));
        }
    }
}

// A damaged file that cannot be kept aside (here its name leaves no room for the copy's) is not
// claimed kept: the run's values stay in memory, the player can be told, and every later save tries
// the file again, so once it takes writes again nothing is lost.
TEST_F(SettingsStoreTest, ADamagedFileThatCannotBeKeptAsideIsTriedAgain) {
    // The name has 243 characters. The copy's ending, as in .damaged-20240305-210709, adds 24 and
    // makes 267, over the usual limit of 255 for a file name, while SQLite's -journal ending (251)
    // still fits, so ordinary saves work.
    file = dir / (std::string(240, 's') + ".db");
    auto previous = SettingsStore::SetCurrent(OpenFile());
    SettingsStore& store = SettingsStore::Current();
    store.SetInt("wave", 7);
    const std::string sound = ReadBytes(file);
    std::string bytes = sound;
    for (size_t i = 0; i < 100; ++i)
        bytes[i] = 'X';
    WriteBytes(file, bytes);
    eng::Log::TakeRecent();
    // Each frame finds the damage and fails again. Coin goes through 5100, 5101 and 5102, and the
    // last must survive, while the trouble is counted once.
    for (int frame = 0; frame < 3; ++frame) {
        SettingsStore::BeginFrame();
        store.SetFloat("coin", 5100.0f + static_cast<float>(frame));
        SettingsStore::EndFrame();
    }
    EXPECT_EQ(store.GetHealth(), SettingsStore::Health::CopyRefused);
    EXPECT_EQ(store.GetTroubles().copyRefused, 1) << "told once";
    EXPECT_EQ(store.DamagedCopy(), "") << "no copy is named that was never made";
    EXPECT_TRUE(eng::Log::Contains("cannot be kept aside"));
    EXPECT_EQ(ReadBytes(file), bytes) << "the damaged file is left as it was";
    EXPECT_EQ(store.GetFloat("coin"), 5102);
    // The file is sound again (mended by hand): the next frame's save writes it all.
    WriteBytes(file, sound);
    // No new write is needed. Wave and coin are both in the file afterwards.
    SettingsStore::BeginFrame();
    SettingsStore::EndFrame();
    EXPECT_EQ(store.GetHealth(), SettingsStore::Health::Written);
    SettingsStore::SetCurrent(std::move(previous));
    auto reopened = OpenFile();
    EXPECT_EQ(reopened->GetInt("wave"), 7);
    EXPECT_EQ(reopened->GetFloat("coin"), 5102);
    // Closed before the bytes are changed, so that the store does not touch the file in between.
    reopened.reset();

    // Found so at opening: the run starts fresh and says the copy was refused; the file is left as it
    // is, and no save of this run writes over it.
    WriteBytes(file, bytes);
    // This store differs from the one above: it could not read the file at opening, so it does not
    // know the values there. Saving its near-empty state over them would lose wave 7 and coin
    // 5102.
    auto fresh = OpenFile();
    EXPECT_TRUE(fresh->IsPersistent());
    EXPECT_TRUE(fresh->StartedFresh());
    EXPECT_EQ(fresh->GetHealth(), SettingsStore::Health::CopyRefused);
    EXPECT_EQ(fresh->DamagedCopy(), "");
    EXPECT_FALSE(fresh->HasKey("wave"));
    fresh->SetInt("wave", 1);
    EXPECT_FALSE(fresh->Retry());
    WriteBytes(file, sound);  // even once it reads well again
    EXPECT_FALSE(fresh->Retry());
    // Destroying a store normally makes a last attempt at waiting changes; here even that must
    // leave the file alone.
    fresh.reset();
    EXPECT_EQ(ReadBytes(file), sound);
}

// The writes of a frame reach the file together at its end, after its frame writers have run.
TEST_F(SettingsStoreTest, AFrameCommitsItsWritesOnceAtItsEnd) {
    auto previous = SettingsStore::SetCurrent(OpenFile());
    SettingsStore& store = SettingsStore::Current();
    int wave = 1;
    // The writer captures `wave` by reference and so stores its value at the time it runs. Setting
    // 3 after BeginFrame and finding 3 in the file shows that it ran at the end, since 1 would
    // mean the start.
    int writer = SettingsStore::AddFrameWriter([&] { store.SetInt("wave", wave); });
    SettingsStore::BeginFrame();
    store.SetFloat("coin", 250);
    wave = 3;
    EXPECT_FALSE(OpenFile()->HasKey("coin")) << "nothing before the frame ends";
    SettingsStore::EndFrame();
    auto onDisk = OpenFile();
    EXPECT_EQ(onDisk->GetFloat("coin"), 250);
    EXPECT_EQ(onDisk->GetInt("wave"), 3) << "the frame writer wrote with the frame";
    // The writer refers to locals of this test, so it must be removed before they go out of scope.
    SettingsStore::RemoveFrameWriter(writer);
    wave = 9;
    SettingsStore::BeginFrame();
    SettingsStore::EndFrame();
    EXPECT_EQ(OpenFile()->GetInt("wave"), 3) << "a removed writer no longer runs";
    SettingsStore::SetCurrent(std::move(previous));
}

TEST_F(SettingsStoreTest, DamagedCopiesAreNeverOverwritten) {
    // With the clock fixed, both copies would get the same time in their names. The second must
    // find another name, and one that sorts after the first.
    eng::SetClockForTests(eng::DateTime{2024, 3, 5, 21, 7, 9});
    WriteBytes(file, "first damaged file");
    OpenFile();
    WriteBytes(file, "second damaged file");
    OpenFile();
    std::vector<fs::path> copies = DamagedCopies(dir);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].filename(), "settings.db.damaged-20240305-210709");
    EXPECT_EQ(ReadBytes(copies[0]), "first damaged file");
    EXPECT_EQ(ReadBytes(copies[1]), "second damaged file");
}

// SQLite treats a file of no length as a new database, so nothing is set aside and nothing is
// reported.
TEST_F(SettingsStoreTest, EmptyFileIsAFreshStore) {
    WriteBytes(file, "");
    auto store = OpenFile();
    EXPECT_TRUE(DamagedCopies(dir).empty());
    EXPECT_FALSE(eng::Log::Contains("damaged"));
    EXPECT_TRUE(store->SetInt("wave", 2));
    EXPECT_EQ(OpenFile()->GetInt("wave"), 2);
}

TEST_F(SettingsStoreTest, OpenCreatesTheDataFolder) {
    // Neither of the two folders above the file exists yet; opening must create both.
    fs::path nested = dir / "share" / "shoucheng" / "settings.db";
    {
        auto store = SettingsStore::Open(nested.string());
        EXPECT_EQ(store->Path(), nested.string());
        store->SetFloat("bgmVolume", 0.25f);
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(SettingsStore::Open(nested.string())->GetFloat("bgmVolume", 0.5f), 0.25f);
}

TEST_F(SettingsStoreTest, UnusablePathFallsBackToAStoreInMemory) {
    WriteBytes(dir / "notAFolder", "x");
    // Two ways to fail: a parent that is a regular file, so no folder can be made there, and a
    // path that is itself a folder. The store still takes writes, but in memory, and the log names
    // the path.
    const fs::path paths[] = {dir / "notAFolder" / "settings.db", dir};
    for (const fs::path& p : paths) {
        eng::Log::TakeRecent();
        auto store = SettingsStore::Open(p.string());
        EXPECT_TRUE(eng::Log::Contains(p.string())) << p;
        EXPECT_FALSE(store->IsPersistent()) << p;
        EXPECT_TRUE(store->SetInt("wave", 5)) << p;
        EXPECT_EQ(store->GetInt("wave"), 5) << p;
    }
    EXPECT_EQ(ReadBytes(dir / "notAFolder"), "x");
}

TEST_F(SettingsStoreTest, InMemoryStoresAreSeparateAndTheCurrentOneCanBeSwapped) {
    auto a = SettingsStore::OpenInMemory();
    auto b = SettingsStore::OpenInMemory();
    a->SetInt("wave", 3);
    EXPECT_FALSE(b->HasKey("wave"));
    EXPECT_FALSE(a->IsPersistent());

    // SetCurrent takes over the new store and hands back the one before it. The test keeps that
    // one and returns it at the end, so that later tests find what they had.
    std::unique_ptr<SettingsStore> before = SettingsStore::SetCurrent(std::move(a));
    EXPECT_EQ(SettingsStore::Current().GetInt("wave"), 3);
    {
        SettingsStore::Batch save;  // on the current store
        SettingsStore::Current().SetInt("wave", 4);
    }
    // Passing null gives the caller the current store, with the batch's value in it. Current()
    // still has a store to return afterwards, an empty one.
    std::unique_ptr<SettingsStore> mine = SettingsStore::SetCurrent(nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetInt("wave"), 4);
    EXPECT_FALSE(SettingsStore::Current().HasKey("wave")) << "a fresh store in memory takes the place";
    EXPECT_FALSE(SettingsStore::Current().IsPersistent());
    SettingsStore::SetCurrent(std::move(before));
}

TEST_F(SettingsStoreTest, DataFolderFollowsXdgDataHome) {
    auto restore = [](const char* name, const char* old) {
        if (old)
            setenv(name, old, 1);
        else
            unsetenv(name);
    };
    const char* oldXdgRaw = std::getenv("XDG_DATA_HOME");
    const char* oldHomeRaw = std::getenv("HOME");
    // setenv may overwrite or free what getenv returned, so the text is copied first. The raw
    // pointers are used below only to tell a variable that was unset from one that was empty.
    std::string oldXdg = oldXdgRaw ? oldXdgRaw : "", oldHome = oldHomeRaw ? oldHomeRaw : "";

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(eng::DefaultDataDir(), "/data/xdg/shoucheng");
    EXPECT_EQ(eng::DefaultSettingsPath(), "/data/xdg/shoucheng/settings.db");
    // A relative XDG_DATA_HOME counts as not set, and the folder under HOME is used. Otherwise the
    // data would depend on the directory the game was started from.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(eng::DefaultDataDir(), "/home/player/.local/share/shoucheng");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::DefaultDataDir(), "/home/player/.local/share/shoucheng");

    // The environment belongs to the whole process. The checks above use EXPECT, which goes on
    // after a failure, so the old values are put back in that case too.
    restore("XDG_DATA_HOME", oldXdgRaw ? oldXdg.c_str() : nullptr);
    restore("HOME", oldHomeRaw ? oldHome.c_str() : nullptr);
}

}  // namespace
