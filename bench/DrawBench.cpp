// Drawing the busy level-30 frame on SDL's software renderer at 750 x 1334, two ways in one run:
// the reference, a plain replay of the recorded frame (bench/busy-frame.txt, made by
// record_busy_frame) with one SDL_RenderCopy per rectangle from textures rasterised at their drawn
// size, and the game's own draw of the same frame through SdlRenderer; beside them, the building of
// the frame's draw list alone. Each game bench counts the heap allocations a frame makes.
#include <SDL.h>
#include <SDL_image.h>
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
#include "engine/host/DrawList.h"
#include "engine/host/sdl/SdlRenderer.h"

namespace {

constexpr int kWidth = 750, kHeight = 1334;

// A software renderer drawing into a picture of the canvas's size.
struct SoftwareOutput {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SoftwareOutput() {
        SDL_Init(0);
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SoftwareOutput() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareOutput(const SoftwareOutput&) = delete;
    SoftwareOutput& operator=(const SoftwareOutput&) = delete;
};

// One timed replay (see DrawTimed below).
[[gnu::noinline]] void ReplayTimed(const FrameRecording& recording, const std::vector<SDL_Texture*>& drawn,
                                   SDL_Renderer* output) {
    SDL_SetRenderDrawColor(output, 0, 0, 0, 255);
    SDL_RenderClear(output);
    for (size_t i = 0; i < recording.rects.size(); ++i) {
        const FrameRecording::Rect& rect = recording.rects[i];
        SDL_FRect dst{rect.x, rect.y, rect.w, rect.h};
        auto r = static_cast<Uint8>(rect.r), g = static_cast<Uint8>(rect.g), b = static_cast<Uint8>(rect.b),
             a = static_cast<Uint8>(rect.a);
        if (SDL_Texture* texture = drawn[i]) {
            SDL_SetTextureColorMod(texture, r, g, b);
            SDL_SetTextureAlphaMod(texture, a);
            SDL_RenderCopyF(output, texture, nullptr, &dst);
        } else {
            SDL_SetRenderDrawColor(output, r, g, b, a);
            SDL_RenderFillRectF(output, &dst);
        }
    }
    SDL_RenderFlush(output);
}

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
    // One texture per picture and drawn size, rasterised at exactly that size.
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures;
    std::vector<SDL_Texture*> drawn;
    for (const FrameRecording::Rect& rect : recording.rects) {
        SDL_Texture*& texture = textures[{rect.picture, static_cast<int>(std::lround(rect.w)),
                                          static_cast<int>(std::lround(rect.h))}];
        if (!texture && !rect.picture.empty()) {
            std::string path = std::string(SC_SOURCE_ASSETS) + "/" + rect.picture;
            SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
            SDL_Surface* picture =
                rw ? IMG_LoadSizedSVG_RW(rw, std::max(1, static_cast<int>(std::lround(rect.w))),
                                         std::max(1, static_cast<int>(std::lround(rect.h))))
                   : nullptr;
            if (rw) SDL_RWclose(rw);
            if (picture) {
                texture = SDL_CreateTextureFromSurface(out.renderer, picture);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_FreeSurface(picture);
            }
        }
        drawn.push_back(texture);
    }
    SDL_SetRenderDrawBlendMode(out.renderer, SDL_BLENDMODE_BLEND);
    for (auto _ : state)
        ReplayTimed(recording, drawn, out.renderer);
    state.counters["rects"] = static_cast<double>(recording.rects.size());
    state.counters["textures"] = static_cast<double>(textures.size());
    for (auto& [key, texture] : textures)
        if (texture) SDL_DestroyTexture(texture);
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
    renderer.UseAcceleratedPath(true);
    renderer.Draw(frame.list);
    SDL_RenderFlush(frame.out.renderer);
    state.counters["renderCalls"] = renderer.LastFrame().renderCalls;
    state.counters["textureSwitches"] = renderer.LastFrame().textureSwitches;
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
