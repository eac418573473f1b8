#pragma once
#include <string>

#include "game/data/BaseAttData.h"
#include "game/data/Define.h"

// The values a save of the player's state may hold, in one place: the loader takes nothing else from
// the settings store (a value outside its range is damaged data: kept aside, replaced by its
// default, the player told), and any other way into the state, such as an imported save, checks
// against the same bounds.
class SaveRanges {
public:
    SaveRanges() = delete;

    // A player who has won every level stands on the last level plus one, so the wave table stays
    // below this ceiling.
    static constexpr int kMaxWave = 100000;
    static constexpr int kMaxRewardAdvCount = Define::rewardAdvCount;

    // Coins and gemstones: finite and not negative.
    static bool Amount(float value);
    // The highest level reached, from 1 to kMaxWave.
    static bool Wave(int value);
    // The rewarded videos left today, from 0 to 8.
    static bool RewardAdvCount(int value);
    // An upgrade record: its level from 1 to the last the shop can sell (BaseAttData::MaxLevel), so
    // every level bought loads again, and a finite value.
    static bool Upgrade(const BaseAttData& record);
    // A record of the endless defence or the daily challenge (waves held, kills, a score): from 0
    // to kMaxRecord, far beyond any run and far from the end of an int.
    static constexpr long long kMaxRecord = 1000000000;
    static bool Record(long long value);
    // The day of a daily record: "" (none) or "YYYY-MM-DD" naming a day of the calendar.
    static bool RecordDay(const std::string& text);
};
