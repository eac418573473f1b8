// Cost of making one small effect from its template.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/framework/FrameworkComponents.h"

namespace {

// A hit spark: a root with a reset and three decorative children.
constexpr const char* kHitEffect = R"({
  "name": "hit",
  "components": [{"type": "Reset"}],
  "children": [
    {"name": "spark", "children": [{"name": "core"}]},
    {"name": "ring"},
    {"name": "glow"}
  ]
})";

void BM_InstantiateSmallEffect(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    RegisterFrameworkComponents();
    std::string error;
    auto templ = eng::Template::Parse(kHitEffect, "hit.json", error);
    if (!templ) {
        state.SkipWithError(error.c_str());
        return;
    }
    eng::Scene scene;
    eng::Node* effectRoot = scene.CreateNode("effectRoot");
    int made = 0;
    for (auto _ : state) {
        eng::Node* node = templ->Instantiate(effectRoot);
        benchmark::DoNotOptimize(node);
        node->Destroy();
        if (++made % 256 == 0) scene.FlushDestroyed();
    }
    scene.FlushDestroyed();
}
BENCHMARK(BM_InstantiateSmallEffect);

}  // namespace
