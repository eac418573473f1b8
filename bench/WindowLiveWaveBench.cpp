// The live wave of BM_LiveWaveDraw drawn in a real window by an accelerated renderer, for the
// game's own memory there and the process's: its heap (the bytes held through operator new), the
// textures and caches the renderer keeps (ownMB: the two together), everything malloc holds (the
// GL driver's copies of the textures, SDL's and the fonts' among it), and the resident memory now
// and at its peak. It needs a display with OpenGL (`make bench` runs it in Xvfb, whose Mesa draws on the
// processor); without one it is skipped:
//   xvfb-run -a -s '-screen 0 1024x1400x24' env SDL_RENDER_DRIVER=opengl benchmarks
//     --benchmark_filter='BM_WindowLiveWave'
// The argument is the number of frames: 3600 are a minute of play.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "AllocationCount.h"
#include "BusyBattle.h"
#include "engine/host/DrawList.h"
#include "engine/host/sdl/SdlRenderer.h"

namespace {

double Megabytes(double bytes) {
    return bytes / (1 << 20);
}

// The resident memory of this process now, from /proc (0 where it cannot be read).
double ResidentMB() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
    std::fclose(status);
    return kb / 1024;
}

// A window and an accelerated renderer on it, or the reason there is none.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string error;
    Window(int w, int h) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return;
        }
        window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info;
        if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) {
            error = std::string("no accelerated renderer: ") + SDL_GetError();
            return;
        }
        name = info.name;
    }
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    std::string name;
};

void BM_WindowLiveWave(benchmark::State& state) {
    const auto frames = static_cast<int>(state.range(0));
    BusyBattle battle(30, BusyBattle::Field::Wave);
    if (*battle.Error()) {
        state.SkipWithError(battle.Error());
        return;
    }
    Window window(750, 1334);
    if (!window.error.empty()) {
        state.SkipWithError(window.error.c_str());
        return;
    }
    state.SetLabel(window.name);
    eng::SdlRenderer renderer(window.renderer);
    renderer.SetViewport(0, 0, 1);
    eng::DrawList list;
    int calls = 0, switches = 0;
    for (auto _ : state)
        for (int frame = 0; frame < frames; ++frame) {
            battle.TimedFrame();
            battle.TakeOffer();
            battle.FillField();
            list.Build(battle.GetScene());
            renderer.Draw(list);
            SDL_RenderPresent(window.renderer);
            calls = std::max(calls, renderer.LastFrame().renderCalls);
            switches = std::max(switches, renderer.LastFrame().textureSwitches);
        }
    const eng::SdlRenderer::CacheFigures caches = renderer.Caches();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double heap = Megabytes(static_cast<double>(bench::LiveBytes()));
    const double textures = Megabytes(static_cast<double>(caches.pageBytes + caches.turnedBytes));
    state.counters["heapMB"] = heap;
    state.counters["peakHeapMB"] = Megabytes(static_cast<double>(bench::PeakLiveBytes()));
    state.counters["texturesMB"] = textures;
    state.counters["textMB"] = Megabytes(static_cast<double>(caches.textBytes));
    state.counters["ownMB"] = heap + textures;
    const struct mallinfo2 all = mallinfo2();
    state.counters["mallocMB"] = Megabytes(static_cast<double>(all.uordblks + all.hblkhd));
    state.counters["rssMB"] = ResidentMB();
    state.counters["peakRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["maxRenderCalls"] = calls;
    state.counters["maxSwitches"] = switches;
}
BENCHMARK(BM_WindowLiveWave)->Arg(3600)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
