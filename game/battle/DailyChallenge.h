#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/DataMgr.h"
#include "game/data/GameTypes.h"
#include "game/data/PlayerRecords.h"
#include "game/data/UpgradeTableText.h"

// The daily challenge: one battle a day, the same in every copy of the game. Its level, weather,
// enemy rows, random seed and loadout come from the UTC date alone (and the tables). The first
// run of a day is the scored one; it is spent as it starts, so a run cut short by killing the game
// still counts as the day's. Later runs of the day are practice.
class DailyChallenge {
public:
    DailyChallenge() = delete;

    // Store keys (PlayerRecords): the day of the last scored run, its score, the best run of that day.
    static constexpr const char* kScoredDayKey = PlayerRecords::kScoredDayKey;
    static constexpr const char* kScoreKey = PlayerRecords::kScoreKey;
    static constexpr const char* kBestDayKey = PlayerRecords::kBestDayKey;
    static constexpr const char* kBestKey = PlayerRecords::kBestKey;

    struct Plan {
        std::string date;  // "YYYY-MM-DD"
        uint64_t seed = 0;
        int level = 1;
        WeatherState weather = WeatherState::Sun;
        int rowShift = 0;  // added to every enemy row of the level (within the table)
        int baseSteps = 0, heroSteps = 0;
        DataMgr::WaveQueue queue;
        UpgradeTable base, hero;  // the loadout of the day
    };

    // Today in UTC as "YYYY-MM-DD", or the day set by SetDay.
    static std::string Today();
    // Fixes the day (the --date option, tests); nothing goes back to the clock.
    static void SetDay(std::optional<std::string> day);
    // "YYYY-MM-DD" naming a real day.
    static bool IsDayText(const std::string& text);

    // The battle of `date` from the loaded tables.
    static Plan MakePlan(const DataMgr& data, const std::string& date);

    // The score of a run: 10 a kill, and for a won battle 500 and up to 500 more for the wall.
    static int Score(int kills, bool won, float wallHp, float fullHp);

    // Whether `date`'s scored run has been spent.
    static bool IsScoredRunSpent(const std::string& date);
    // Spends `date`'s scored run (at its start: the score is 0 until it ends).
    static void SpendScoredRun(const std::string& date);
    // Keeps a finished run's score: the scored one's as the day's score, any as the day's best.
    static void KeepScore(const std::string& date, int score, bool scored);
    // The day's scored run's score and its best run, or nothing when none was played that day.
    static std::optional<int> ScoreOf(const std::string& date);
    static std::optional<int> BestOf(const std::string& date);

private:
    static inline std::optional<std::string> s_day;
};
