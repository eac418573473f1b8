// Cost of the node pool's hand-out and take-back cycle, as a battle's hit numbers use it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "game/framework/FrameworkComponents.h"
#include "game/framework/NodePool.h"
#include "game/framework/SingletonRegistry.h"

namespace {

constexpr const char* kHud =
    R"({"name": "Hud", "components": [{"type": "Reset"}], "children": [{"name": "Text"}]})";

// Each iteration hands out `batch` nodes, collects them with no delay and runs one frame, which
// puts them all back in the queue.
void BM_NodePoolCreateCollectCycle(benchmark::State& state) {
    const int batch = static_cast<int>(state.range(0));
    eng::Log::SetQuiet(true);
    RegisterFrameworkComponents();
    SingletonRegistry::TearDownAll();
    eng::Time::Reset();
    eng::Time::fixedStep = true;
    std::string error;
    auto templ = eng::Template::Parse(kHud, "Hud.json", error);
    if (!templ) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        eng::Scene scene;
        eng::HeadlessHost host(scene);
        eng::Node* effectRoot = scene.CreateNode("effectRoot");
        NodePool* pool = NodePool::Instance();
        std::vector<eng::Node*> used(static_cast<size_t>(batch));
        for (auto _ : state) {
            for (auto& node : used)
                node = pool->CreateObject("Hud", templ, effectRoot);
            for (eng::Node* node : used)
                pool->CollectObject(node, 0);
            host.Frame();
        }
        state.SetItemsProcessed(state.iterations() * batch);
        SingletonRegistry::TearDownAll();
    }
    eng::Time::Reset();
}
BENCHMARK(BM_NodePoolCreateCollectCycle)->Arg(1)->Arg(50);

}  // namespace
