/*
 * Moves the records of both modes between the settings store and a plain value that can be
 * checked, compared and merged. Stored and Store use the same six keys, and a key that is absent
 * reads as 0 or "". Stored returns what it finds unchecked; InRange is the separate test.
 */
#include "game/data/PlayerRecords.h"

#include "engine/store/SettingsStore.h"
#include "game/data/SaveRanges.h"

PlayerRecords PlayerRecords::Stored() {
    const eng::SettingsStore& store = eng::SettingsStore::Current();
    PlayerRecords r;
    r.bestWaves = store.GetInt(kBestWavesKey, 0);
    r.bestKills = store.GetInt(kBestKillsKey, 0);
    r.scoredDay = store.GetString(kScoredDayKey, "");
    r.score = store.GetInt(kScoreKey, 0);
    r.bestDay = store.GetString(kBestDayKey, "");
    r.best = store.GetInt(kBestKey, 0);
    return r;
}

void PlayerRecords::Store() const {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    // Groups the six writes, so a day is not written apart from its score.
    eng::SettingsStore::Batch batch(store);
    store.SetInt(kBestWavesKey, bestWaves);
    store.SetInt(kBestKillsKey, bestKills);
    store.SetString(kScoredDayKey, scoredDay);
    store.SetInt(kScoreKey, score);
    store.SetString(kBestDayKey, bestDay);
    store.SetInt(kBestKey, best);
}

bool PlayerRecords::InRange() const {
    return SaveRanges::Record(bestWaves) && SaveRanges::Record(bestKills) &&
           SaveRanges::RecordDay(scoredDay) && SaveRanges::Record(score) && SaveRanges::RecordDay(bestDay) &&
           SaveRanges::Record(best);
}

PlayerRecords PlayerRecords::TakenOver(const PlayerRecords& incoming) const {
    PlayerRecords r = incoming;
    // "YYYY-MM-DD" texts compare as their days do, and "" (none) before every day.
    if (scoredDay > incoming.scoredDay) {
        // Day and score move as a pair. On equal days the incoming pair stays, because only a
        // strictly later day wins.
        r.scoredDay = scoredDay;
        r.score = score;
    }
    if (bestDay > incoming.bestDay) {
        r.bestDay = bestDay;
        r.best = best;
    }
    return r;
}
