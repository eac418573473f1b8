// Rasterising the field's largest pictures the way the texture cache does (SDL_image's
// IMG_LoadSizedSVG_RW), at the sizes a 390 x 844 phone draws them in the page at pixel ratios 1, 2
// and 3 (the battlefield 1012 x 1801 at ratio 3). The battlefield is on the first screen, so its
// raster is part of the page's time to the first tap.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <string>

#include "BuildPaths.h"

namespace {

// The drawn width at ratio 3 of a picture 750 canvas units wide.
constexpr double kWidthAtRatio3 = 1012.0;

void Rasterise(benchmark::State& state, const char* file, double nativeWidth, double nativeHeight) {
    const std::string path = std::string(SC_SOURCE_ASSETS) + "/atlases/field/" + file;
    const double scale = kWidthAtRatio3 / 750.0 * static_cast<double>(state.range(0)) / 3.0;
    const int w = static_cast<int>(nativeWidth * scale + 1e-3);
    const int h = static_cast<int>(nativeHeight * scale + 1e-3);
    for (auto _ : state) {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        if (!surface) {
            state.SkipWithError(IMG_GetError());
            return;
        }
        benchmark::DoNotOptimize(surface->pixels);
        SDL_FreeSurface(surface);
    }
    state.counters["width"] = w;
    state.counters["height"] = h;
}

void BM_RasteriseBattlefield(benchmark::State& state) {
    Rasterise(state, "battlefield.svg", 750, 1334);
}
BENCHMARK(BM_RasteriseBattlefield)->ArgName("ratio")->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_RasteriseWall(benchmark::State& state) {
    Rasterise(state, "wall.svg", 750, 400);
}
BENCHMARK(BM_RasteriseWall)->ArgName("ratio")->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace
