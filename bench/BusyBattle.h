#pragma once
#include <memory>

#include "engine/host/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"

class Agent;
class GameLogic;

// The game scene at its busiest, for benchmarks and the recorded busy frame: a battle of the given
// level with kEnemies live enemies of the marching troop types spread over the field, every
// elemental skill held at its highest levels and the basic attack on automatic. The enemies and
// the wall never fall. Made in a fresh in-memory store with a fixed seed and fixed-step time;
// everything is put back when it goes.
class BusyBattle {
public:
    static constexpr int kEnemies = 150;

    explicit BusyBattle(int level = 1);
    ~BusyBattle();
    BusyBattle(const BusyBattle&) = delete;
    BusyBattle& operator=(const BusyBattle&) = delete;

    // Empty when the battle is set up, else what went wrong.
    const char* Error() const { return m_error; }
    eng::Scene& GetScene() { return *m_scene; }
    eng::HeadlessHost& Host() { return *m_host; }
    GameLogic& Logic() { return *m_logic; }
    // Keeps the field at kEnemies: the fallen are replaced at the top.
    void FillField();

private:
    std::unique_ptr<eng::SettingsStore> m_previous;
    std::unique_ptr<eng::Scene> m_scene;
    std::unique_ptr<eng::HeadlessHost> m_host;
    GameLogic* m_logic = nullptr;
    Agent* m_agent = nullptr;
    const char* m_error = "";
};
