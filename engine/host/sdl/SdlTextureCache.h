#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

// Sprite pictures as textures. An SVG is rasterised at the size it is drawn on screen (rounded up
// in steps of half an octave), so that it stays crisp at any window size: again whenever it is
// drawn larger, and, once the pixel scale has changed (the window was resized), also when it is
// drawn much smaller. A PNG is loaded as it is. A file that cannot be read is reported once and
// then draws nothing.
class SdlTextureCache {
public:
    explicit SdlTextureCache(SDL_Renderer* renderer);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The texture of `path` for drawing `scale` screen pixels per native unit (the native size being
    // the sprite's size in canvas units); null when the file cannot be loaded.
    SDL_Texture* Get(const std::string& path, float nativeWidth, float nativeHeight, float scale);

    struct Wanted {
        std::string path;
        float nativeWidth = 0, nativeHeight = 0, scale = 1;
    };
    // Makes the textures a frame is about to Get, rasterising the missing pictures side by side on
    // worker threads (the first frame of a screen wants many at once); textures are made here, on
    // the calling thread.
    void Prepare(const std::vector<Wanted>& wanted);
    // The window's pixel scale changed: pictures far larger than needed may be rasterised smaller.
    void NewPixelScale() { ++m_epoch; }
    // Forgets every texture (the renderer lost them).
    void Clear();
    size_t Size() const { return m_textures.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        float scale = 0;  // the scale it was rasterised at (0 for pictures loaded as they are)
        unsigned epoch = 0;
    };
    // The raster scale `path` needs for drawing at `scale`, or nothing when the cached one serves.
    bool Needs(const std::string& path, float nativeWidth, float nativeHeight, float scale, float& bucket);
    // Reads (and for an SVG rasterises) a picture; safe on any thread. Null with `error` set when it fails.
    static SDL_Surface* Rasterise(const std::string& path, float nativeWidth, float nativeHeight, float scale,
                                  std::string& error);
    // Makes the texture of a rasterised picture and files it, or reports the failure.
    SDL_Texture* Keep(const std::string& path, SDL_Surface* surface, const std::string& error, float bucket);

    SDL_Renderer* m_renderer;
    int m_maxTextureSize = 4096;
    unsigned m_epoch = 0;
    std::map<std::string, Entry> m_textures;
    std::set<std::string> m_failed;
};

}  // namespace eng
