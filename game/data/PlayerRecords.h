#pragma once
#include <string>

// The player's records of the two modes as the settings store keeps them: the endless defence's
// best run (the most waves held and that run's kills) and the daily challenge's day (the day of
// the last scored run with its score, and the day of the best run kept with its score). A day is
// "YYYY-MM-DD", or "" for none. The modes read and write them; the save code carries them.
struct PlayerRecords {
    static constexpr const char* kBestWavesKey = "endless.bestWaves";
    static constexpr const char* kBestKillsKey = "endless.bestKills";
    static constexpr const char* kScoredDayKey = "daily.scoredDay";
    static constexpr const char* kScoreKey = "daily.score";
    static constexpr const char* kBestDayKey = "daily.bestDay";
    static constexpr const char* kBestKey = "daily.best";

    int bestWaves = 0, bestKills = 0;
    std::string scoredDay;
    int score = 0;
    std::string bestDay;
    int best = 0;

    // The records in the store now.
    static PlayerRecords Stored();
    // Writes every record to the store.
    void Store() const;
    // Every value within SaveRanges' bounds.
    bool InRange() const;
    // No run of either mode kept.
    bool Empty() const { return *this == PlayerRecords{}; }
    // The records after taking `incoming` (an imported save's) over these: the endless best is the
    // incoming one, as every other value of an import is; each of the daily challenge's two days
    // with its score is the incoming one unless this one's is of a later day, so that a day's
    // scored run spent here stays spent, as a spent gift code does.
    PlayerRecords TakenOver(const PlayerRecords& incoming) const;

    bool operator==(const PlayerRecords&) const = default;
};
