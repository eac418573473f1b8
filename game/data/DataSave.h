#pragma once
#include <memory>
#include <string>

#include "game/data/BaseAttData.h"
#include "game/data/GameTypes.h"
#include "game/data/SaveRanges.h"
#include "game/data/SkillData.h"
#include "game/data/UpgradeTableText.h"

// The player's state: money, progress, the permanent shop upgrades, the daily allowance of
// rewarded videos, and a few values the battle shares between its parts. Static only. The
// persistent part is read from the settings store once at scene entry. Every change to it is
// written as it happens: the setters write at once, and what was changed by plain assignment is
// written at the end of the frame, all of one frame in one transaction. The whole state is also
// written when the main panel opens and when the game quits. Main thread only.
class DataSave {
public:
    DataSave() = delete;

    // Settings-store keys.
    static constexpr const char* kCoinKey = "coin";
    static constexpr const char* kGemstoneKey = "gemstone";
    static constexpr const char* kWaveKey = "wave";
    static constexpr const char* kRewardAdvCountKey = "rewardAdvCount";
    static constexpr const char* kBaseAttKey = "baseAtt";
    static constexpr const char* kHeroAttKey = "heroAtt";
    static constexpr const char* kLastTimerKey = "lastTmer";
    // Each level's best stars (LevelStars' text); older saves have none.
    static constexpr const char* kLevelStarsKey = "levelStars";
    // Where a stored upgrade table that could not be read is kept, so that nothing is lost (a
    // second one goes under "baseAtt.damaged.2", and so on).
    static constexpr const char* kBaseAttDamagedKey = "baseAtt.damaged";
    static constexpr const char* kHeroAttDamagedKey = "heroAtt.damaged";
    static constexpr const char* kLevelStarsDamagedKey = "levelStars.damaged";

    // The level ceiling of a save (SaveRanges holds every bound of the loaded values).
    static constexpr int kMaxWave = SaveRanges::kMaxWave;

    static inline GameState _state = GameState::Battle;   // battle running or paused by a panel
    static inline std::unique_ptr<SkillData> setupSkill;  // the hero skill's parameters, made by Init
    static inline int bulletCount = 50;                   // bullets in one magazine of the basic attack

    // Coins and gemstones; setting either dispatches "CoinChange" / "GemstoneChange" with the new
    // value and writes it to the store.
    static float Coin() { return coin; }
    static void SetCoin(float value);
    static float Gemstone() { return gemstone; }
    static void SetGemstone(float value);

    // Upgrades of the basic attack and the wall (skillType 0) and of the hero skill (1), keyed by
    // the UpgradeType member name.
    static inline UpgradeTable BaseAttDatas;
    static inline UpgradeTable HeroSkillDatas;

    static inline int wave = 1;            // highest level unlocked
    static inline float power = 0;         // hero-skill charge, 0 to 20
    static inline int CurrenWave = 1;      // level selected for the next battle
    static inline int RewardAdvCount = 8;  // rewarded videos left today
    static inline std::string lastTimer;   // date text of the last save

    // Load(), then the hero-skill record. Called once, at scene entry.
    static void Init();
    // Reads the persistent state (defaults for missing keys) and resets the video allowance on a
    // new day. Meant to run once: default upgrade records are added, not replaced. A stored value
    // outside its range (SaveRanges) is damaged data: replaced by its default with a warning, its text
    // kept in the store under "<key>.damaged" (numbered from the second one on: "<key>.damaged.2",
    // ...), and the player told; so are the modes' records (PlayerRecords), which start again from
    // none. A redeemed code's flag that is not an int counts as spent. The
    // player's text size (PlayerSettings) is put in force with the rest.
    static void Load();
    // Writes the persistent state in one transaction. Before the state has been loaded there is
    // nothing of the player's to write, so a save then (a quit during start-up) leaves the store alone.
    static void Save();
    // Writes, in one transaction, the persistent values that differ from what was last written;
    // nothing when none does. Safe to call at any time; does nothing before the state is loaded.
    static void Commit();
    // Once after a load that found the store damaged, a stored value unusable, or a store replaced
    // during an earlier run: the text to tell the player (empty when there is nothing to tell).
    static std::string TakeDamageNotice();
    static bool HasDamageNotice() { return damageNotice || replacedNotice || copyRefusedNotice; }
    static bool IsLoaded() { return loaded; }
    // Today is a later calendar day than the date of the last save.
    static bool IsNewDay();

    // The record under the key's member name, or null.
    static BaseAttData* GetBaseAttData(UpgradeType key);
    static BaseAttData* GetHeroSkillData(UpgradeType key);
    // Raises the upgrade by one level when the table has it and writes the table; money and bounds
    // are the shop's concern.
    static void SetBaseAttData(UpgradeType key);
    static void SetHeroSkillData(UpgradeType key);
    // Steps the value of dic's record for `key` (single precision) and raises its level by one;
    // returns the record (null when the table has none).
    static BaseAttData* ChangeValue(UpgradeType key, UpgradeTable& dic);

    // Back to the start values of a fresh program, without events (tests, a restart).
    static void Reset();

    // The default upgrade records, in shop order.
    static UpgradeTable DefaultBaseAttDatas();
    static UpgradeTable DefaultHeroSkillDatas();

private:
    // The persistent values as they were last written.
    struct Written {
        float coin = 0;
        float gemstone = 0;
        int wave = 0;
        int rewardAdvCount = 0;
        UpgradeTable baseAtt;
        UpgradeTable heroAtt;
        std::string levelStars;
    };

    static void LoadUpgradeTable(const char* key, UpgradeTable& table, const UpgradeTable& defaults);
    static float LoadAmount(const char* key, float def);
    static void LoadLevelStars();
    static std::string KeepAside(const char* key, const std::string& text);
    static void CheckSpentFlags();
    static void CheckModeRecords();
    static Written Current();

    static inline float coin = 0;
    static inline float gemstone = 0;
    static inline bool loaded = false;
    static inline bool damageNotice = false;
    static inline bool replacedNotice = false;
    static inline bool copyRefusedNotice = false;
    static inline std::unique_ptr<Written> written;  // null: nothing known to be written yet
};
