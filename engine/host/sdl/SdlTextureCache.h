#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/host/sdl/SdlTexturePages.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

// Sprite pictures as regions of a few packed texture pages (SdlTexturePages). An SVG is first
// rasterised at the size it is drawn on screen, so that it is copied pixel for pixel and stays
// crisp at any window size; again, a half octave larger, whenever it is drawn larger, and, once
// the pixel scale has changed (the window was resized), also when it is drawn much smaller. A PNG
// is loaded as it is. A file that cannot be read is reported once and then draws nothing.
// Pictures made again larger leave their old space unused until Clear.
class SdlTextureCache {
public:
    explicit SdlTextureCache(SDL_Renderer* renderer);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // Marks a picture's path in the cache as its grey copy: `path + kGreyed`.
    static constexpr const char* kGreyed = "#greyed";

    // Where the picture of `path` (its grey copy with kGreyed after it) lies, for drawing `scale` screen
    // pixels per native unit (the native size being the sprite's size in canvas units); null when the file
    // cannot be loaded. Valid until the next Prepare, Get or Clear.
    const SdlTexturePages::Region* Get(const std::string& path, float nativeWidth, float nativeHeight,
                                       float scale);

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
    // The pages, shared with whatever else the renderer packs (its text).
    SdlTexturePages& Pages() { return m_pages; }

private:
    struct Entry {
        SdlTexturePages::Region region;
        float scale = 0;  // the scale it was rasterised at (0 for pictures loaded as they are)
        unsigned epoch = 0;
    };
    // The raster scale `path` needs for drawing at `scale`, or nothing when the cached one serves.
    bool Needs(const std::string& path, float nativeWidth, float nativeHeight, float scale, float& bucket);
    // Reads (and for an SVG rasterises) a picture; safe on any thread. Null with `error` set when it fails.
    static SDL_Surface* Rasterise(const std::string& path, float nativeWidth, float nativeHeight, float scale,
                                  std::string& error);
    // Places a rasterised picture in the pages and files it, or reports the failure.
    const SdlTexturePages::Region* Keep(const std::string& path, SDL_Surface* surface,
                                        const std::string& error, float bucket);

    int m_maxTextureSize = 4096;
    unsigned m_epoch = 0;
    std::map<std::string, Entry> m_textures;
    std::set<std::string> m_failed;
    SdlTexturePages m_pages;
};

}  // namespace eng
