/*
 * Derives a day's battle plan from its date text and keeps that day's scores in the settings
 * store. The date's hash seeds one generator state, and the draws for seed, level, weather, row
 * shift and loadout follow from it in turn, so the same date and tables give the same plan. The
 * store holds one scored day and one best day under separate keys; a record whose day differs from
 * the date asked for counts as absent.
 */
#include "game/battle/DailyChallenge.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DateText.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataSave.h"
#include "game/data/SaveRanges.h"

namespace {

// FNV-1a over the date's text, then splitmix64 steps: the same numbers on every build.
uint64_t HashText(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t Next(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Maps a draw onto the range by remainder: for -2 to 2 the span is 5, so a remainder of 4 gives 2.
// A range of one value or none returns lo without advancing the state.
int Pick(uint64_t& state, int lo, int hi) {  // in [lo, hi]
    if (hi <= lo) return lo;
    return lo + static_cast<int>(Next(state) % static_cast<uint64_t>(hi - lo + 1));
}

// Works on its own copy of the table. An upgrade that is missing or already at its maximum is
// passed over, so further steps leave it unchanged.
UpgradeTable Raised(UpgradeTable table, int steps) {
    for (const UpgradeType key : kAllUpgradeTypes)
        for (int i = 0; i < steps; ++i)
            if (BaseAttData* d = table.Find(NameOf(key)); d && !d->isMaxLevel())
                DataSave::ChangeValue(key, table);
    return table;
}

}  // namespace

std::string DailyChallenge::Today() {
    if (s_day) return *s_day;
    return eng::FormatDayText(eng::UtcNow());
}

void DailyChallenge::SetDay(std::optional<std::string> day) {
    s_day = std::move(day);
}

bool DailyChallenge::IsDayText(const std::string& text) {
    return !text.empty() && SaveRanges::RecordDay(text);
}

DailyChallenge::Plan DailyChallenge::MakePlan(const DataMgr& data, const std::string& date) {
    Plan plan;
    plan.date = date;
    uint64_t state = HashText(date);
    // The order of this and the draws below is part of the result: adding, removing or moving one
    // changes what every later draw gives for the same date.
    plan.seed = Next(state);
    const int lastLevel = std::max(1, data.GetMaxWave());
    // From the first third of the campaign on: a battle worth a day.
    plan.level = Pick(state, std::max(1, lastLevel / 3), lastLevel);
    plan.weather = kAllWeatherStates[static_cast<size_t>(
        Pick(state, 0, static_cast<int>(kAllWeatherStates.size()) - 1))];
    plan.rowShift = Pick(state, -2, 2);
    // The loadout grows with the level, so that the day's battle can be won.
    plan.baseSteps = plan.level / 2 + Pick(state, 0, 2);
    // With 30 levels the pick runs from 10 to 30; level 20 then gives 10 to 12 base steps and 6
    // hero steps.
    plan.heroSteps = plan.level / 3;
    plan.base = Raised(DataSave::DefaultBaseAttDatas(), plan.baseSteps);
    plan.hero = Raised(DataSave::DefaultHeroSkillDatas(), plan.heroSteps);
    const int lastRow = std::max(1, data.GetMaxEnemyRow());
    plan.queue = data.GetAssignWaveListById(plan.level);
    // The shift is held inside the enemy table: row 1 shifted by -2 would be -1 and becomes 1.
    for (EnemyWaveData& entry : plan.queue)
        entry.level = std::clamp(entry.level + plan.rowShift, 1, lastRow);
    return plan;
}

int DailyChallenge::Score(int kills, bool won, float wallHp, float fullHp) {
    int score = 10 * std::max(0, kills);
    if (won) {
        // The clamp matters because the wall's hit points may fall below zero. A win with 12 kills
        // and 50 of 200 hit points scores 120 + 500 + 125 = 745; a defeat with those kills scores
        // 120.
        float share = fullHp > 0 ? std::clamp(wallHp / fullHp, 0.0f, 1.0f) : 0;
        score += 500 + static_cast<int>(500 * share);
    }
    return score;
}

bool DailyChallenge::IsScoredRunSpent(const std::string& date) {
    return eng::SettingsStore::Current().GetString(kScoredDayKey, "") == date;
}

void DailyChallenge::SpendScoredRun(const std::string& date) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    store.SetString(kScoredDayKey, date);
    // Zeroing the score keeps the previous scored day's figure from being read as this day's;
    // until KeepScore runs, ScoreOf answers 0.
    store.SetInt(kScoreKey, 0);
}

void DailyChallenge::KeepScore(const std::string& date, int score, bool scored) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    if (scored && store.GetString(kScoredDayKey, "") == date) store.SetInt(kScoreKey, score);
    std::optional<int> best = BestOf(date);
    // Another day's best reads as none, so the first result of a new day replaces it even when
    // lower; an equal score changes nothing.
    if (!best || score > *best) {
        store.SetString(kBestDayKey, date);
        store.SetInt(kBestKey, score);
    }
}

std::optional<int> DailyChallenge::ScoreOf(const std::string& date) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    if (store.GetString(kScoredDayKey, "") != date) return std::nullopt;
    return store.GetInt(kScoreKey, 0);
}

std::optional<int> DailyChallenge::BestOf(const std::string& date) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    if (store.GetString(kBestDayKey, "") != date) return std::nullopt;
    return store.GetInt(kBestKey, 0);
}
