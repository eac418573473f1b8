// Cost of one hit event heard by a full battlefield of listeners.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/MsgOwner.h"

namespace {

// Stands for an enemy: hears every hit and reacts only to its own node.
class BenchEnemy : public MsgOwner {
public:
    explicit BenchEnemy(eng::Node* node) : m_node(node) {}
    void OnBeHitByPuGongHandler(eng::NodeRef node, float damage) {
        if (node == m_node) hp -= damage;
    }
    float hp = 1e9f;

private:
    eng::NodeRef m_node;
};

void BM_DispatchHitTo300Listeners(benchmark::State& state) {
    MsgEventSystem::RemoveAllListener();
    eng::Scene scene;
    std::vector<std::unique_ptr<BenchEnemy>> enemies;
    for (int i = 0; i < 300; ++i) {
        enemies.push_back(std::make_unique<BenchEnemy>(scene.CreateNode("Infantry(Clone)")));
        MsgEventSystem::AddListener("PuGong", enemies.back().get(),
                                    MSG_HANDLER(BenchEnemy::OnBeHitByPuGongHandler));
    }
    eng::NodeRef target(scene.Root()->Child(150));
    for (auto _ : state)
        MsgEventSystem::Dispatch("PuGong", target, 12.5f);
    benchmark::DoNotOptimize(enemies[150]->hp);
    state.SetItemsProcessed(state.iterations() * 300);
    MsgEventSystem::RemoveAllListener();
}
BENCHMARK(BM_DispatchHitTo300Listeners);

// The same key with listeners of another parameter list: each is skipped by its type check, and
// the last one, which takes the int, hears it.
void BM_DispatchSkippingMismatchedListeners(benchmark::State& state) {
    MsgEventSystem::RemoveAllListener();
    MsgOwner owner;
    for (int i = 0; i < 300; ++i)
        MsgEventSystem::AddListener("EnemyDeath", &owner, "OnKill" + std::to_string(i), [](float) {});
    MsgEventSystem::AddListener("EnemyDeath", &owner, "OnKill", [](int) {});
    for (auto _ : state)
        MsgEventSystem::Dispatch("EnemyDeath", 1);
    state.SetItemsProcessed(state.iterations() * 300);
    MsgEventSystem::RemoveAllListener();
}
BENCHMARK(BM_DispatchSkippingMismatchedListeners);

}  // namespace
