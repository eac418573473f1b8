#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "engine/ui/InputField.h"
#include "game/data/GiftMgr.h"
#include "game/data/UpgradeTableText.h"
#include "game/ui/ShopItem.h"
#include "support/BattleScreenFixture.h"
#include "support/FaultyVfs.h"
#include "support/StoreFiles.h"

namespace fs = std::filesystem;

namespace {

const std::string kMain = "MainPanel";
const std::string kShop = "ShopPanel";
const std::string kSettlement = "SettlementPanel";
const std::string kTip = "TipPanel";

// What the player has been shown of their progress.
struct Progress {
    float coins = 0;
    float gemstones = 0;
    int wave = 0;
    int attLevel = 0;
    static Progress Now() {
        return {DataSave::Coin(), DataSave::Gemstone(), DataSave::wave,
                DataSave::GetBaseAttData(UpgradeType::Att)->id};
    }
};

}  // namespace

// The player buys an upgrade, redeems a gift code and wins a battle while the save file fails in
// each way a file can fail under a running game, through the game's own shop, main panel and battle.
// Each purchase, code and settlement is either in the file or kept and retried with the player told
// once for it,
// the file never holds a payment without what it paid for, and a restart finds what the player saw.
class StoreFaultScenarioTest : public BattleScreenFixture {
protected:
    void SetUp() override {
        BattleScreenFixture::SetUp();
        auto& waves = DataMgr::Instance().waveDatas;
        std::erase_if(waves, [](const EnemyWaveData& w) { return w.id == 1; });
        waves.push_back(EnemyWaveData{{1}, 3, 1, 1});
        dir = fs::temp_directory_path() / ("sc-store-faults-" + std::to_string(getpid()));
    }
    void TearDown() override {
        FaultyVfs::Clear();
        eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
        fs::remove_all(dir);
        BattleScreenFixture::TearDown();
    }
    // The game starts on the save file (a restart: the state is read again from the file).
    void Start() {
        eng::SettingsStore::SetCurrent(eng::SettingsStore::Open(file.string()));
        DataSave::Reset();
        DataSave::Load();
    }
    void BuyAnAttackLevel() {
        ASSERT_TRUE(Tap(kMain, "openShop"));
        Frames(2);  // the entries arrive
        eng::Node* content = At(kShop, "skillItemRoot/Viewport/Content");
        ShopItem* att = nullptr;
        for (const auto& child : content->Children())
            if (auto* item = child->GetComponent<ShopItem>())
                if (!child->DestroyRequested() && item->data && item->data->type == UpgradeType::Att)
                    att = item;
        ASSERT_TRUE(att);
        ASSERT_TRUE(input->Click(att->btn->GetNode()) == att->btn->GetNode());
        Frames(1);
        ASSERT_TRUE(Tap(kShop, "back"));
        Frames(1);
    }
    void Redeem(const std::string& code) {
        ASSERT_TRUE(Tap(kMain, "cdkeyInput"));
        Get<eng::InputField>(kMain, "cdkeyInput")->SetText("");
        input->TextInput(code);
        ASSERT_TRUE(Tap(kMain, "cdkeyOk"));
        Frames(1);
    }
    void WinLevelOne() {
        ASSERT_TRUE(Tap(kMain, "startGame"));
        Frames(1);
        Kills(3);
        Seconds(2.5f);
        ASSERT_TRUE(Shown(kSettlement));
        ASSERT_TRUE(Tap(kSettlement, "back"));
        if (Shown(kTip)) {
            ASSERT_TRUE(Tap(kTip, "window/okBtn"));
        }
        Frames(2);
        ASSERT_TRUE(Shown(kMain));
    }
    // The save as the file holds it, read by a second store.
    Progress OnDisk() const {
        auto disk = eng::SettingsStore::Open(file.string());
        UpgradeTable base;
        std::string error;
        UpgradeTableText::Read(disk->GetString(DataSave::kBaseAttKey, "{}"), base, error);
        const BaseAttData* att = base.Find("Att");
        return {disk->GetFloat(DataSave::kCoinKey), disk->GetFloat(DataSave::kGemstoneKey),
                disk->GetInt(DataSave::kWaveKey), att ? att->id : 0};
    }

    fs::path dir, file;
};

TEST_F(StoreFaultScenarioTest, EveryFailureOfTheSaveFileEndsWrittenOrRetriedAndTold) {
    enum class Answer { Retried, Replaced, CopyRefused };
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::function<void()> mend;
        Answer answer;
    };
    sqlite3* other = nullptr;
    std::string sound;  // the file as it was before the fault
    const auto fault = [](FaultyVfs::Faults f) { return [f] { FaultyVfs::Set() = f; }; };
    const auto clear = [] { FaultyVfs::Clear(); };
    const auto nothing = [] {};
    const std::vector<Case> cases = {
        {"a full file system", fault({.write = SQLITE_FULL}), clear, Answer::Retried},
        {"a read-only file", fault({.write = SQLITE_READONLY}), clear, Answer::Retried},
        {"an immutable file", fault({.write = SQLITE_IOERR_WRITE}), clear, Answer::Retried},
        {"an immutable folder (no journal)", fault({.openJournal = SQLITE_CANTOPEN}), clear, Answer::Retried},
        {"a busy file", fault({.lock = SQLITE_BUSY}), clear, Answer::Retried},
        {"a lock held by another program",
         [&] {
             ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         [&] {
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(other);
             other = nullptr;
         },
         Answer::Retried},
        {"the file cut to nothing in place", [&] { fs::resize_file(file, 0); }, nothing, Answer::Replaced},
        {"another store renamed over it",
         [&] {
             const fs::path elsewhere = dir / "other.db";
             { eng::SettingsStore::Open(elsewhere.string())->SetFloat(DataSave::kCoinKey, 100); }
             fs::rename(elsewhere, file);
         },
         nothing, Answer::Replaced},
        {"a view put where the table was",
         [&] {
             RawSql(file,
                    "ALTER TABLE settings RENAME TO kept;"
                    "CREATE VIEW settings AS SELECT key, kind, value FROM kept;");
         },
         nothing, Answer::Replaced},
        {"a scribbled file that cannot be kept aside",
         [&] {
             sound = ReadBytes(file);
             std::string bytes = sound;
             std::fill(bytes.begin(), bytes.begin() + 100, 'X');
             WriteBytes(file, bytes);
         },
         [&] { WriteBytes(file, sound); }, Answer::CopyRefused},
    };
    FaultyVfs vfs;
    const std::string code = Define::GiftCode().front();  // pays 2000 coins
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A name with no room for the copy's suffix makes the copy aside fail.
        file = dir / (c.answer == Answer::CopyRefused ? std::string(240, 's') + ".db" : "settings.db");
        Start();
        DataSave::SetCoin(5000);
        Ui().HidePanel(kMain);
        Ui().ShowPanel(kMain);
        Frames(1);
        const Progress before = OnDisk();
        ASSERT_EQ(before.coins, 5000);
        Toasts();

        c.fail();
        BuyAnAttackLevel();
        Redeem(code);
        WinLevelOne();
        const Progress shown = Progress::Now();
        EXPECT_EQ(shown.attLevel, 2);
        EXPECT_EQ(shown.wave, 2);
        EXPECT_GT(shown.coins, 5000 - 50 + 2000);
        const std::vector<std::string> told = Toasts();
        const auto count = [&](const std::string& text) {
            return std::count(told.begin(), told.end(), text);
        };
        EXPECT_EQ(count("兑换成功"), 1) << "the purchase goes as ever";
        EXPECT_EQ(count("金币增加:2000"), 1);
        switch (c.answer) {
            case Answer::Retried: {
                EXPECT_EQ(count("存档失败，正在重试。"), 3)
                    << "once for each payment: the purchase, the code, the settlement";
                if (other) break;  // the lock keeps readers out too
                const Progress disk = OnDisk();
                EXPECT_EQ(disk.coins, before.coins) << "no payment reached the file without what it paid for";
                EXPECT_EQ(disk.attLevel, 1);
                EXPECT_EQ(disk.wave, 1);
                break;
            }
            case Answer::Replaced:
                EXPECT_EQ(count(Define::Msg_SaveReplaced), 1) << "told at once";
                EXPECT_EQ(count("存档失败，正在重试。"), 0);
                break;
            case Answer::CopyRefused:
                EXPECT_EQ(count(Define::Msg_SaveCopyRefused), 1) << "told at once";
                EXPECT_EQ(eng::SettingsStore::Current().DamagedCopy(), "")
                    << "no copy is named that was not made";
                break;
        }
        // The file takes writes again: the next frame's retry writes everything that waited.
        c.mend();
        Frames(1);
        EXPECT_EQ(eng::SettingsStore::Current().GetHealth(), eng::SettingsStore::Health::Written);

        Start();  // the restart
        const Progress found = Progress::Now();
        EXPECT_EQ(found.coins, shown.coins);
        EXPECT_EQ(found.gemstones, shown.gemstones);
        EXPECT_EQ(found.wave, shown.wave);
        EXPECT_EQ(found.attLevel, shown.attLevel);
        EXPECT_EQ(DataSave::TakeDamageNotice(),
                  c.answer == Answer::Replaced ? Define::Msg_SaveReplacedEarlier : std::string())
            << "a store replaced in play is told at the next start too";
        GiftMgr::Instance().Check(code, nullptr);
        EXPECT_EQ(DataSave::Coin(), shown.coins) << "the spent code pays nothing again";
        Toasts();
    }
}

// A restart while the file still refuses every write finds the progress from before the fault, and the
// player was told the save failed; nothing half-written is found.
TEST_F(StoreFaultScenarioTest, ARestartWhileTheFileStillRefusesFindsTheLastGoodSaveWhole) {
    dir /= "still-full";
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "settings.db";
    FaultyVfs vfs;
    Start();
    DataSave::SetCoin(5000);
    Frames(1);
    FaultyVfs::Set().write = SQLITE_FULL;
    BuyAnAttackLevel();
    Redeem(Define::GiftCode().front());
    Frames(2);
    const std::vector<std::string> told = Toasts();
    EXPECT_EQ(std::count(told.begin(), told.end(), "存档失败，正在重试。"), 2) << "once for each payment";
    Start();  // the game ends with the file still full
    EXPECT_EQ(DataSave::Coin(), 5000);
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Att)->id, 1);
    FaultyVfs::Clear();
    Toasts();
    GiftMgr::Instance().Check(Define::GiftCode().front(), nullptr);
    EXPECT_EQ(DataSave::Coin(), 7000) << "the code was not spent without its coins";
}
