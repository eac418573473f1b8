// Drawing a live wave: the busy level-30 wave of BM_WaveFrame (150 enemies marching and dying,
// poses changing, replaced as they fall, in the rain) drawn every frame on SDL's software renderer
// at an output scale of 1, 1.56 and 2.34 output pixels a canvas unit (the argument, in hundredths).
// The time is the game's draw of each frame (SdlRenderer), in the thread's processor time; beside it, on the
// same frames, the reference (ReferenceDraw: each part rasterised at its drawn size and copied unscaled) and
// their ratio. Every 60th frame is also counted as an accelerated renderer is given it, for the most render
// calls and texture switches a frame takes there. The heap allocations of the whole frame (logic,
// draw list and draw) are counted over frames 300 to 900; the peak resident memory of the process
// and what the renderer keeps are given at the end. The second argument 0 draws the game alone
// (no reference, no accelerated draws), for the game's own peak; run it alone for that:
//   benchmarks --benchmark_filter='BM_LiveWaveDraw/100/0/'
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "AllocationCount.h"
#include "BuildPaths.h"
#include "BusyBattle.h"
#include "FrameRecording.h"
#include "ReferenceDraw.h"
#include "SoftwareOutput.h"
#include "engine/host/DrawList.h"
#include "engine/host/sdl/SdlRenderer.h"

namespace {

constexpr int kFrames = 960;
constexpr int kCountFrom = 300, kCountTo = 900;

double PeakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// One timed draw, a function of its own so that a profiler can be told to look at it alone.
[[gnu::noinline]] void LiveDrawTimed(eng::SdlRenderer& renderer, const eng::DrawList& list,
                                     SDL_Renderer* output) {
    renderer.Draw(list);
    SDL_RenderFlush(output);
}

void BM_LiveWaveDraw(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100;
    const bool measured = state.range(1) != 0;  // 0: the game alone, for its peak resident memory
    BusyBattle battle(30, BusyBattle::Field::Wave);
    if (*battle.Error()) {
        state.SkipWithError(battle.Error());
        return;
    }
    SoftwareOutput out(static_cast<int>(std::lround(750 * scale)),
                       static_cast<int>(std::lround(1334 * scale)));
    if (!out.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    eng::SdlRenderer renderer(out.renderer);
    renderer.SetViewport(0, 0, scale);
    ReferenceDraw reference(out.renderer, SC_SOURCE_ASSETS);
    eng::DrawList list;
    FrameRecording recording;
    // The thread's own processor time: the machine may be shared, and both draws run on this thread.
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    double drawSeconds = 0, referenceSeconds = 0;
    int frame = 0, calls = 0, switches = 0;
    size_t allocations = 0, drawAllocations = 0;
    for (auto _ : state) {
        ++frame;
        size_t before = bench::Allocations();
        battle.TimedFrame();
        battle.TakeOffer();
        battle.FillField();
        size_t drawBefore = bench::Allocations();
        list.Build(battle.GetScene());
        double begin = now();
        LiveDrawTimed(renderer, list, out.renderer);
        double seconds = now() - begin;
        if (frame > kCountFrom && frame <= kCountTo) {
            allocations += bench::Allocations() - before;
            drawAllocations += bench::Allocations() - drawBefore;
        }
        state.SetIterationTime(seconds);
        drawSeconds += seconds;

        if (!measured) continue;
        recording.Record(list, SC_SOURCE_ASSETS, scale);
        reference.Prepare(recording);
        begin = now();
        reference.Draw(recording);
        referenceSeconds += now() - begin;

        if (frame % 60 == 0) {
            renderer.CountAcceleratedPath(true);
            renderer.Draw(list);
            SDL_RenderFlush(out.renderer);
            renderer.CountAcceleratedPath(false);
            calls = std::max(calls, renderer.LastFrame().renderCalls);
            switches = std::max(switches, renderer.LastFrame().textureSwitches);
        }
    }
    const eng::SdlRenderer::CacheFigures caches = renderer.Caches();
    auto mb = [](int64_t bytes) { return static_cast<double>(bytes) / (1 << 20); };
    state.counters["refMs"] = 1000 * referenceSeconds / std::max(frame, 1);
    state.counters["xRef"] = drawSeconds / std::max(referenceSeconds, 1e-9);
    state.counters["maxRenderCalls"] = calls;
    state.counters["maxSwitches"] = switches;
    state.counters["alloc300to900"] = frame >= kCountTo ? static_cast<double>(allocations) : -1;
    state.counters["ofThemDrawing"] = frame >= kCountTo ? static_cast<double>(drawAllocations) : -1;
    state.counters["peakRssMB"] = PeakResidentMB();
    state.counters["pagesMB"] = mb(caches.pageBytes);
    state.counters["pages"] = static_cast<double>(caches.pages);
    state.counters["freed"] = static_cast<double>(caches.picturesFreed);
    state.counters["turnedMB"] = mb(caches.turnedBytes);
    state.counters["turnedHit"] =
        static_cast<double>(caches.turnedHits) /
        static_cast<double>(std::max<int64_t>(1, caches.turnedHits + caches.turnedMisses));
    state.counters["textMB"] = mb(caches.textBytes);
}
BENCHMARK(BM_LiveWaveDraw)
    ->Args({100, 1})
    ->Args({156, 1})
    ->Args({234, 1})
    ->Args({100, 0})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
