#include "engine/host/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr float kMinScale = 1.0f / 16, kMaxScale = 16;

bool IsSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

// The scale an SVG is rasterised at for drawing at `scale`: the next half octave up.
float Bucket(float scale) {
    scale = std::clamp(scale, kMinScale, kMaxScale);
    return std::exp2(std::ceil(std::log2(scale) * 2 - 1e-4f) / 2);
}

}  // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
        m_maxTextureSize = std::min(info.max_texture_width, info.max_texture_height);
}

SdlTextureCache::~SdlTextureCache() {
    Clear();
}

void SdlTextureCache::Clear() {
    for (auto& [path, entry] : m_textures)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    m_textures.clear();
}

SDL_Texture* SdlTextureCache::Get(const std::string& path, float nativeWidth, float nativeHeight,
                                  float scale) {
    if (m_failed.count(path)) return nullptr;
    bool svg = IsSvg(path) && nativeWidth > 0 && nativeHeight > 0;
    float bucket = svg ? Bucket(scale) : 0;
    // Keep the largest raster within the texture limit.
    if (svg) {
        float limit = static_cast<float>(m_maxTextureSize) / std::max(nativeWidth, nativeHeight);
        bucket = std::min(bucket, limit);
    }
    auto it = m_textures.find(path);
    if (it != m_textures.end()) {
        Entry& e = it->second;
        // Within one pixel scale a picture only grows, so that copies drawn at different sizes
        // share one raster; after a resize one that is two steps too large is made again.
        bool shrink = e.epoch != m_epoch && e.scale > bucket * 1.9f;
        e.epoch = m_epoch;
        if (!svg || (e.scale >= bucket && !shrink)) return e.texture;
    }
    SDL_Texture* texture = Load(path, nativeWidth, nativeHeight, bucket);
    if (!texture) {
        m_failed.insert(path);
        if (it != m_textures.end()) {
            SDL_DestroyTexture(it->second.texture);
            m_textures.erase(it);
        }
        return nullptr;
    }
    if (it != m_textures.end()) {
        SDL_DestroyTexture(it->second.texture);
        it->second = {texture, bucket, m_epoch};
    } else {
        m_textures[path] = {texture, bucket, m_epoch};
    }
    return texture;
}

SDL_Texture* SdlTextureCache::Load(const std::string& path, float nativeWidth, float nativeHeight,
                                   float scale) {
    SDL_Surface* surface = nullptr;
    if (scale > 0) {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (rw) {
            int w = std::max(1, static_cast<int>(std::ceil(nativeWidth * scale)));
            int h = std::max(1, static_cast<int>(std::ceil(nativeHeight * scale)));
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(path.c_str());
    }
    if (!surface) {
        Log::Error("cannot load sprite " + path + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        Log::Error("cannot make a texture of sprite " + path + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace eng
