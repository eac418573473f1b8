#pragma once
#include <vector>

#include "game/data/DataMgr.h"
#include "game/data/EnemyData.h"
#include "game/data/EnemyWaveData.h"
#include "game/data/PlayerRecords.h"

// The endless defence's waves, made from the tables beyond their last rows by the rules the levels
// grow by. Wave n (from 1) stands for the enemy row n past the table's last:
// - its hit points and attack are the last row's plus n times the mean growth per row over the
//   table's last kSpan rows;
// - its troops are those of one of the last kSpan levels, taken in turn (the last but four first),
//   each group a quarter of the level's (rounded up: a level is about four rounds of the same
//   groups, a wave one round); a group whose row sits below its level's (the ballistas) keeps
//   that distance below the wave's row;
// - the levels' leaders are left out; instead a leader comes every kLeaderEvery waves (two from
//   the 20th wave on);
// - the weather changes every kWeatherEvery waves (waves 4, 7, 10, ...).
// Nothing here writes the tables: the derived rows are handed to DataMgr as derived rows.
class EndlessWaves {
public:
    EndlessWaves() = delete;

    static constexpr int kSpan = 5;
    static constexpr int kGroupShare = 4;
    static constexpr int kLeaderEvery = 5;
    static constexpr int kWeatherEvery = 3;

    struct Wave {
        int number = 0;     // from 1
        int row = 0;        // the enemy row of the wave's main troops
        EnemyData stats;    // that row's hit points and attack
        int lateLevel = 0;  // the level whose mix the wave takes
        std::vector<EnemyWaveData> groups;
        int count = 0;  // enemies in the wave
    };

    // Wave `n` from `data`'s tables; no groups when the tables are empty.
    static Wave Make(const DataMgr& data, int n);
    // Puts the rows wave `n` needs among `data`'s derived rows and returns its spawn queue.
    static DataMgr::WaveQueue Queue(DataMgr& data, int n);
    // The weather changes at the start of wave `n`.
    static bool ChangesWeather(int n) { return n > 1 && (n - 1) % kWeatherEvery == 0; }
    // The best run in the store (PlayerRecords): the most waves held, and that run's kills.
    static constexpr const char* kBestWavesKey = PlayerRecords::kBestWavesKey;
    static constexpr const char* kBestKillsKey = PlayerRecords::kBestKillsKey;
    // Keeps the run when it beats the best (more waves, or as many with more kills); answers that.
    static bool KeepBest(int waves, int kills);
    static int BestWaves();
    static int BestKills();

    // The enemy row `id` beyond the table (also below it: the table's own row).
    static EnemyData RowBeyond(const DataMgr& data, int id);
};
