// Cost of one battle frame of a real wave at its busiest: 150 enemies of the marching troop types
// walking down from the top of the field, falling to every elemental skill at its highest levels
// and the automatic basic attack, replaced as they fall, in the rain; an upgrade offer is taken as
// soon as it shows. Everything a frame does is timed: the kills, the new enemies, the weather.
#include <benchmark/benchmark.h>

#include "BusyBattle.h"
#include "game/battle/Agent.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/data/DataSave.h"

namespace {

void BM_WaveFrame(benchmark::State& state) {
    BusyBattle battle(30, BusyBattle::Field::Wave);
    if (*battle.Error()) {
        state.SkipWithError(battle.Error());
        return;
    }
    int kills = 0, offers = 0, frames = 0;
    for (auto _ : state) {
        int before = battle.Logic().agent->killCount;
        battle.TimedFrame();
        kills += battle.Logic().agent->killCount - before;
        offers += battle.TakeOffer();
        battle.FillField();
        ++frames;
    }
    state.counters["enemies"] = static_cast<double>(EnemyMgr::Instance().GetCount());
    state.counters["killsPerFrame"] = static_cast<double>(kills) / std::max(frames, 1);
    state.counters["offers"] = offers;
    state.counters["running"] = DataSave::_state == GameState::Battle;
}
BENCHMARK(BM_WaveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
