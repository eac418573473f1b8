#include "engine/host/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Threads.h"

namespace eng {

namespace {

constexpr float kMinScale = 1.0f / 16, kMaxScale = 16;
// A page is 2048 pixels square for every output pixel a canvas unit (and never less), as large as the
// renderer allows at most: at any pixel scale a busy battle's pictures share one page (the largest
// have textures of their own). The pages and those pictures keep within 48 MB a square unit.
constexpr int kPageSidePerScale = 2048;
constexpr int64_t kBudgetPerScale2 = int64_t{48} << 20, kMaxBudget = int64_t{256} << 20;

int PageSideFor(float scale) {
    float side = static_cast<float>(kPageSidePerScale) * std::max(scale, 1.0f);
    return (static_cast<int>(std::ceil(side)) + 255) / 256 * 256;
}

int64_t BudgetFor(float scale) {
    double area = std::max(1.0, static_cast<double>(scale) * scale);
    return std::min(kMaxBudget, static_cast<int64_t>(static_cast<double>(kBudgetPerScale2) * area));
}

// Takes the colour out of a picture: each pixel becomes its own brightness, alpha kept.
void Desaturate(SDL_Surface*& surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    surface = rgba;
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        auto* row = static_cast<Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            Uint8* px = row + static_cast<ptrdiff_t>(x) * 4;
            auto grey = static_cast<Uint8>((px[0] * 77 + px[1] * 150 + px[2] * 29) >> 8);
            px[0] = px[1] = px[2] = grey;
        }
    }
    SDL_UnlockSurface(rgba);
}

bool IsSvg(std::string_view path) {
    if (path.size() < 4) return false;
    std::string_view ext = path.substr(path.size() - 4);
    return std::equal(ext.begin(), ext.end(), ".svg", [](char c, char lower) {
        return std::tolower(static_cast<unsigned char>(c)) == lower;
    });
}

// The name a picture is reported by: its file, marked when it is the grey copy.
std::string NameOf(const std::string& path, bool greyed) {
    std::string name = path;
    if (greyed) name += SdlTextureCache::kGreyed;
    return name;
}

// The scale an SVG is rasterised at for drawing at `scale`: the next half octave up.
float Bucket(float scale) {
    scale = std::clamp(scale, kMinScale, kMaxScale);
    return std::exp2(std::ceil(std::log2(scale) * 2 - 1e-4f) / 2);
}

}  // namespace

int MaxTextureSize(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
        return std::min(info.max_texture_width, info.max_texture_height);
    return 4096;
}

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer) : m_pages(renderer, MaxTextureSize(renderer)) {
    m_pages.Resize(PageSideFor(1), BudgetFor(1));
}

void SdlTextureCache::NewPixelScale(float scale) {
    ++m_epoch;
    m_pages.Resize(PageSideFor(scale), BudgetFor(scale));
}

SdlTextureCache::~SdlTextureCache() {
    Clear();
}

void SdlTextureCache::Clear() {
    m_textures.clear();
    m_pages.Reset();
}

bool SdlTextureCache::Needs(KeyView key, float nativeWidth, float nativeHeight, float scale, float& bucket) {
    if (m_failed.count(key)) return false;
    bool svg = IsSvg(key.first) && nativeWidth > 0 && nativeHeight > 0;
    // Keep the largest raster within the texture limit, with the border the pages put round it.
    float limit =
        svg ? static_cast<float>(m_pages.LargestPicture()) / std::max(nativeWidth, nativeHeight) : 0;
    auto it = m_textures.find(key);
    // A picture is first made at the size it is drawn, so that it is copied pixel for pixel.
    bucket = svg ? std::min(std::clamp(scale, kMinScale, kMaxScale), limit) : 0;
    if (it == m_textures.end()) return true;
    Entry& e = it->second;
    if (!m_pages.Holds(e.region)) {  // its space was given to another: made again
        if (svg) bucket = std::max(bucket, std::min(e.scale, limit));
        return true;
    }
    m_pages.Touch(e.region);
    if (!svg) return false;
    // Within one pixel scale a picture only grows, a half octave at a time, so that copies drawn
    // at different sizes share one raster; after a resize one that is two steps too large is
    // made again at the size drawn.
    if (e.epoch != m_epoch && e.scale > Bucket(scale) * 1.9f) {
        e.epoch = m_epoch;
        return true;
    }
    e.epoch = m_epoch;
    if (scale <= e.scale * 1.001f) return false;
    bucket = std::min(Bucket(scale), limit);
    return e.scale < bucket;
}

const SdlTexturePages::Region* SdlTextureCache::Get(std::string_view path, bool greyed, float nativeWidth,
                                                    float nativeHeight, float scale) {
    float bucket = 0;
    KeyView key{path, greyed};
    if (!Needs(key, nativeWidth, nativeHeight, scale, bucket)) {
        auto it = m_textures.find(key);
        return it == m_textures.end() ? nullptr : &it->second.region;
    }
    Key made{std::string(path), greyed};
    std::string error;
    SDL_Surface* surface = Rasterise(made, nativeWidth, nativeHeight, bucket, error);
    return Keep(made, surface, error, bucket);
}

void SdlTextureCache::Prepare(const std::vector<Wanted>& wanted) {
    struct Job {
        Key key;
        float nativeWidth, nativeHeight, bucket;
        SDL_Surface* surface = nullptr;
        std::string error;
    };
    std::vector<Job> jobs;
    std::map<Key, size_t, KeyLess> jobOf;
    for (const Wanted& w : wanted) {
        float bucket = 0;
        KeyView key{w.path, w.greyed};
        if (!Needs(key, w.nativeWidth, w.nativeHeight, w.scale, bucket)) continue;
        auto it = jobOf.find(key);
        if (it == jobOf.end()) {
            Key made{std::string(w.path), w.greyed};
            jobOf.emplace(made, jobs.size());
            jobs.push_back({made, w.nativeWidth, w.nativeHeight, bucket, nullptr, {}});
        } else {
            jobs[it->second].bucket = std::max(jobs[it->second].bucket, bucket);
        }
    }
    if (jobs.size() < 2) return;  // Get makes a single one as well
    // Each worker takes the next picture not yet taken; the biggest go first. (Without threads this
    // thread alone makes them all.)
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return a.nativeWidth * a.nativeHeight > b.nativeWidth * b.nativeHeight;
    });
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].surface = Rasterise(jobs[i].key, jobs[i].nativeWidth, jobs[i].nativeHeight,
                                        jobs[i].bucket, jobs[i].error);
    };
    size_t workers =
        kHasThreads ? std::min<size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency())) : 1;
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    for (Job& job : jobs)
        Keep(job.key, job.surface, job.error, job.bucket);
}

SDL_Surface* SdlTextureCache::Rasterise(const Key& key, float nativeWidth, float nativeHeight, float scale,
                                        std::string& error) {
    const auto& [path, greyed] = key;
    SDL_Surface* surface = nullptr;
    if (scale > 0) {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (rw) {
            // Whole pixels as a copy takes its rectangle (cut to whole pixels), so that a picture
            // drawn at the size it was made is copied pixel for pixel.
            int w = std::max(1, static_cast<int>(nativeWidth * scale + 1e-3f));
            int h = std::max(1, static_cast<int>(nativeHeight * scale + 1e-3f));
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(path.c_str());
    }
    if (!surface) error = IMG_GetError();
    if (surface && greyed) {
        Desaturate(surface);
        if (!surface) error = SDL_GetError();
    }
    return surface;
}

const SdlTexturePages::Region* SdlTextureCache::Keep(const Key& key, SDL_Surface* surface,
                                                     const std::string& error, float bucket) {
    const std::string name = NameOf(key.first, key.second);
    SdlTexturePages::Region region;
    bool placed = false;
    if (!surface) {
        Log::Error("cannot load sprite " + name + ": " + error);
    } else {
        placed = m_pages.Place(surface, region);
        SDL_FreeSurface(surface);
        if (!placed) Log::Error("cannot make a texture of sprite " + name + ": " + SDL_GetError());
    }
    if (!placed) {
        m_failed.insert(key);
        if (auto it = m_textures.find(key); it != m_textures.end()) {
            m_pages.Free(it->second.region);
            m_textures.erase(it);
        }
        return nullptr;
    }
    Entry& entry = m_textures[key];
    m_pages.Free(entry.region);  // the smaller raster it replaces
    entry = {region, bucket, m_epoch};
    return &entry.region;
}

}  // namespace eng
