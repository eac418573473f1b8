#pragma once
#include <cstddef>
#include <memory>

#include "engine/host/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"

class Agent;
class GameLogic;

// The game scene at its busiest, for benchmarks and the recorded busy frame: a battle of the given
// level with kEnemies live enemies of the marching troop types, every elemental skill held at its
// highest levels and the basic attack on automatic. The wall never falls. As a standing field the
// enemies never fall either and are spread over the field; as a wave they keep their strength, it
// rains, and the fallen are replaced at the top of the field, from where they march. Made in a fresh
// in-memory store with a fixed seed and fixed-step time; everything is put back when it goes.
class BusyBattle {
public:
    static constexpr int kEnemies = 150;
    // Idle nodes added to the pools of the troops, arrows and hit numbers once the first frames
    // have filled them.
    static constexpr size_t kPoolRoom = 16;
    enum class Field { Standing, Wave };

    explicit BusyBattle(int level = 1, Field field = Field::Standing);
    ~BusyBattle();
    BusyBattle(const BusyBattle&) = delete;
    BusyBattle& operator=(const BusyBattle&) = delete;

    // Empty when the battle is set up, else what went wrong.
    const char* Error() const { return m_error; }
    eng::Scene& GetScene() { return *m_scene; }
    eng::HeadlessHost& Host() { return *m_host; }
    GameLogic& Logic() { return *m_logic; }
    // One timed frame, a function of its own so that a profiler can be told to look at it alone
    // (valgrind --tool=callgrind --toggle-collect='*TimedFrame*').
    void TimedFrame();
    // Keeps the field at kEnemies: the fallen are replaced; a wave's kills never reach the level's end.
    void FillField();
    // Takes the first card of an upgrade offer on show, as the player's tap would; false when none shows.
    bool TakeOffer();

private:
    std::unique_ptr<eng::SettingsStore> m_previous;
    std::unique_ptr<eng::Scene> m_scene;
    std::unique_ptr<eng::HeadlessHost> m_host;
    GameLogic* m_logic = nullptr;
    Agent* m_agent = nullptr;
    const char* m_error = "";
    Field m_field = Field::Standing;
    int m_spawned = 0;  // enemies put on the field so far: the next one's place in the troop rotation
};
