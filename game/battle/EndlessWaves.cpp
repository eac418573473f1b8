/*
 * Extends the level tables into waves without end and keeps the best run. Queue has Make lay a
 * wave out as groups, registers the stats of group rows past the table with DataMgr, then flattens
 * the groups into single spawn entries. RowBeyond supplies those stats. The class holds no state
 * of its own: the record lives in the settings store.
 */
#include "game/battle/EndlessWaves.h"

#include <algorithm>

#include "engine/store/SettingsStore.h"
#include "game/data/GameTypes.h"

namespace {

constexpr int kBigWave = 20;  // from here a leader wave brings two

// Adding share - 1 before the integer division rounds up, so a group with anyone in it never
// shrinks to nothing: 9 shared by 4 gives 12 / 4 = 3.
int CeilShare(int count, int share) {
    return count <= 0 ? 0 : (count + share - 1) / share;
}

}  // namespace

EnemyData EndlessWaves::RowBeyond(const DataMgr& data, int id) {
    EnemyData out;
    out.id = id;
    const int last = data.GetMaxEnemyRow();
    const EnemyData* top = last > 0 ? data.GetEnemyDataById(last) : nullptr;
    if (!top) return out;
    if (id <= last) {
        if (const EnemyData* own = data.GetEnemyDataById(id)) return *own;
    }
    // The mean growth per row over the last rows the table has (none with a single row).
    int span = 0;
    const EnemyData* low = top;
    // Tries the farthest row first and moves closer when it is missing, so a gap only shortens the
    // span. With last = 30 it tries row 25, then 26.
    for (int back = std::min(kSpan, last - 1); back > 0; --back) {
        if (const EnemyData* row = data.GetEnemyDataById(last - back)) {
            low = row;
            span = back;
            break;
        }
    }
    float hpStep = span > 0 ? (top->hp - low->hp) / static_cast<float>(span) : 0;
    float attStep = span > 0 ? (top->att - low->att) / static_cast<float>(span) : 0;
    float past = static_cast<float>(id - last);
    out.hp = top->hp + past * hpStep;
    out.att = top->att + past * attStep;
    return out;
}

EndlessWaves::Wave EndlessWaves::Make(const DataMgr& data, int n) {
    Wave wave;
    wave.number = n;
    const int lastLevel = data.GetMaxWave();
    const int lastRow = data.GetMaxEnemyRow();
    if (lastLevel <= 0 || lastRow <= 0 || n < 1) return wave;
    wave.row = lastRow + n;
    wave.stats = RowBeyond(data, wave.row);
    int first = std::max(1, lastLevel - (kSpan - 1));
    int levels = lastLevel - first + 1;
    // With 30 levels, first is 26 and levels is 5: wave 1 takes level 26, wave 5 level 30 and wave
    // 6 level 26 again.
    wave.lateLevel = first + (n - 1) % levels;
    for (const EnemyWaveData& group : data.waveDatas) {
        if (group.id != wave.lateLevel || group.type == ToInt(CharactorType::Leader)) continue;
        EnemyWaveData g = group;
        g.id = wave.row;
        g.count = CeilShare(group.count, kGroupShare);
        // A troop that takes a lower row than its level keeps that distance below the wave's.
        int below = std::max(0, wave.lateLevel - group.level);
        // A row 25 group of level 28 stays 3 below: wave row 33 gives it row 30.
        g.level = std::max(1, wave.row - below);
        if (g.count > 0) wave.groups.push_back(g);
    }
    if (n % kLeaderEvery == 0) {
        EnemyWaveData leader;
        leader.id = wave.row;
        leader.type = ToInt(CharactorType::Leader);
        leader.level = wave.row;
        leader.count = n >= kBigWave ? 2 : 1;
        wave.groups.push_back(leader);
    }
    for (const EnemyWaveData& g : wave.groups)
        wave.count += g.count;
    return wave;
}

DataMgr::WaveQueue EndlessWaves::Queue(DataMgr& data, int n) {
    Wave wave = Make(data, n);
    DataMgr::WaveQueue queue;
    for (const EnemyWaveData& g : wave.groups) {
        if (g.level > data.GetMaxEnemyRow()) data.PutDerivedEnemyRow(RowBeyond(data, g.level));
        for (int i = 0; i < g.count; ++i) {
            // The spawn task makes one enemy per queue entry and does not read count, so a group
            // of 3 becomes three entries.
            EnemyWaveData entry = g;
            entry.count = 0;
            queue.push_back(entry);
        }
    }
    return queue;
}

// An exact tie returns false and leaves the store untouched.
bool EndlessWaves::KeepBest(int waves, int kills) {
    int best = BestWaves();
    if (waves < best || (waves == best && kills <= BestKills())) return false;
    eng::SettingsStore& store = eng::SettingsStore::Current();
    store.SetInt(kBestWavesKey, waves);
    store.SetInt(kBestKillsKey, kills);
    return true;
}

int EndlessWaves::BestWaves() {
    return eng::SettingsStore::Current().GetInt(kBestWavesKey, 0);
}

int EndlessWaves::BestKills() {
    return eng::SettingsStore::Current().GetInt(kBestKillsKey, 0);
}
