// Drawing the busy level-30 frame on SDL's software renderer at 750 x 1334, two ways in one run:
// the reference, a plain replay of the recorded frame (bench/busy-frame.txt, made by
// record_busy_frame) with each part rasterised at its drawn size and copied unscaled
// (ReferenceDraw), and the game's own draw of the same frame through SdlRenderer; beside them, the
// building of the frame's draw list alone. Each game bench counts the heap allocations a frame makes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "AllocationCount.h"
#include "BuildPaths.h"
#include "BusyBattle.h"
#include "FrameRecording.h"
#include "ReferenceDraw.h"
#include "SoftwareOutput.h"
#include "engine/host/DrawList.h"
#include "engine/host/sdl/SdlRenderer.h"

namespace {

void BM_ReferenceDraw(benchmark::State& state) {
    FrameRecording recording;
    std::string error;
    if (!recording.Read(SC_BENCH_DIR "/busy-frame.txt", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SoftwareOutput out;
    if (!out.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    ReferenceDraw reference(out.renderer, SC_SOURCE_ASSETS);
    reference.Prepare(recording);
    for (auto _ : state)
        reference.Draw(recording);
    state.counters["rects"] = static_cast<double>(recording.rects.size());
    state.counters["textures"] = static_cast<double>(reference.Textures());
}
BENCHMARK(BM_ReferenceDraw)->Unit(benchmark::kMillisecond);

// One timed draw, a function of its own so that a profiler can be told to look at it alone
// (valgrind --tool=callgrind --toggle-collect='*DrawTimed*').
[[gnu::noinline]] void DrawTimed(eng::SdlRenderer& renderer, const eng::DrawList& list,
                                 SDL_Renderer* output) {
    renderer.Draw(list);
    SDL_RenderFlush(output);
}

// A figure of the whole timed loop as so much a frame.
void PerFrame(benchmark::State& state, const char* name, size_t total) {
    state.counters[name] =
        static_cast<double>(total) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// The busy level-30 battle, its draw list and a software renderer that has drawn it once (every
// picture rasterised), as the draw benches start from.
struct WarmBusyFrame {
    BusyBattle battle{30};
    SoftwareOutput out;
    eng::DrawList list;
    std::unique_ptr<eng::SdlRenderer> renderer;

    // False, with the bench skipped and the reason given, when the battle or the output is missing.
    bool Ready(benchmark::State& state) {
        if (*battle.Error()) {
            state.SkipWithError(battle.Error());
            return false;
        }
        if (!out.renderer) {
            state.SkipWithError("no software renderer");
            return false;
        }
        list.Build(battle.GetScene());
        renderer = std::make_unique<eng::SdlRenderer>(out.renderer);
        renderer->SetViewport(0, 0, 1);
        renderer->Draw(list);
        SDL_RenderFlush(out.renderer);
        return true;
    }
};

void BM_BusyFrameDraw(benchmark::State& state) {
    WarmBusyFrame frame;
    if (!frame.Ready(state)) return;
    eng::SdlRenderer& renderer = *frame.renderer;
    size_t allocations = bench::Allocations();
    for (auto _ : state)
        DrawTimed(renderer, frame.list, frame.out.renderer);
    PerFrame(state, "allocations", bench::Allocations() - allocations);
    state.counters["commands"] = static_cast<double>(frame.list.Commands().size());
    state.counters["softwareCalls"] = renderer.LastFrame().renderCalls;
    // The same frame as an accelerated renderer is given it.
    renderer.CountAcceleratedPath(true);
    renderer.Draw(frame.list);
    SDL_RenderFlush(frame.out.renderer);
    state.counters["renderCalls"] = renderer.LastFrame().renderCalls;
    state.counters["textureSwitches"] = renderer.LastFrame().textureSwitches;
    state.counters["pages"] = static_cast<double>(renderer.Caches().pages);
    state.counters["pagesMB"] = static_cast<double>(renderer.Caches().pageBytes) / (1 << 20);
    state.counters["freed"] = static_cast<double>(renderer.Caches().picturesFreed);
}
BENCHMARK(BM_BusyFrameDraw)->Unit(benchmark::kMillisecond);

// The busy frame's draw list made from the scene, then drawn on the software renderer.
void BM_BusyFrameBuildAndDraw(benchmark::State& state) {
    WarmBusyFrame frame;
    if (!frame.Ready(state)) return;
    size_t allocations = bench::Allocations();
    for (auto _ : state) {
        frame.list.Build(frame.battle.GetScene());
        frame.renderer->Draw(frame.list);
        SDL_RenderFlush(frame.out.renderer);
    }
    PerFrame(state, "allocations", bench::Allocations() - allocations);
    state.counters["commands"] = static_cast<double>(frame.list.Commands().size());
}
BENCHMARK(BM_BusyFrameBuildAndDraw)->Unit(benchmark::kMillisecond);

// The busy frame's draw list alone, made again from the scene each frame as the game does.
void BM_BusyFrameBuild(benchmark::State& state) {
    BusyBattle battle(30);
    if (*battle.Error()) {
        state.SkipWithError(battle.Error());
        return;
    }
    eng::DrawList list;
    list.Build(battle.GetScene());
    size_t allocations = bench::Allocations();
    for (auto _ : state) {
        list.Build(battle.GetScene());
        benchmark::DoNotOptimize(list.Commands().data());
    }
    PerFrame(state, "allocations", bench::Allocations() - allocations);
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_BusyFrameBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
