// Cost of one battle frame in the game scene at its busiest: 150 live enemies of the marching
// troop types, every elemental skill held at its highest levels, and the basic attack on automatic.
#include <benchmark/benchmark.h>

#include "BusyBattle.h"
#include "engine/scene/Node.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/data/DataSave.h"
#include "game/skills/SkillMgr.h"

namespace {

void BM_BattleFrame(benchmark::State& state) {
    BusyBattle battle;
    if (*battle.Error()) {
        state.SkipWithError(battle.Error());
        return;
    }
    for (auto _ : state) {
        battle.TimedFrame();
        state.PauseTiming();
        battle.FillField();
        state.ResumeTiming();
    }
    state.counters["enemies"] = static_cast<double>(EnemyMgr::Instance().GetCount());
    state.counters["skills"] = static_cast<double>(SkillMgr::Instance().SkillDic.size());
    // Effects and bullets on the field when the run ended.
    int shown = 0;
    GameLogic& logic = battle.Logic();
    for (eng::Node* root : {logic.effectRoot.get(), logic.arrowRoot.get()})
        if (root)
            for (const auto& child : root->Children())
                shown += child->ActiveSelf();
    state.counters["effects"] = shown;
    state.counters["running"] = DataSave::_state == GameState::Battle;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
