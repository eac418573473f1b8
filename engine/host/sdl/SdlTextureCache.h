#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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
// is loaded as it is. A file that cannot be read is reported once and then draws nothing. A
// picture made again gives its old space back; one whose space the pages gave to another (it was
// not drawn for longest) is made again when it is next drawn.
class SdlTextureCache {
public:
    explicit SdlTextureCache(SDL_Renderer* renderer);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // Marks a grey copy's path in what the cache reports: `path + kGreyed`.
    static constexpr const char* kGreyed = "#greyed";

    // Where the picture of `path` (its grey copy when `greyed`) lies, for drawing `scale` screen
    // pixels per native unit (the native size being the sprite's size in canvas units); null when the file
    // cannot be loaded. Valid until the next Prepare, Get or Clear.
    const SdlTexturePages::Region* Get(std::string_view path, bool greyed, float nativeWidth,
                                       float nativeHeight, float scale);

    struct Wanted {
        std::string_view path;  // the caller's string, read during Prepare only
        bool greyed = false;
        float nativeWidth = 0, nativeHeight = 0, scale = 1;
    };
    // Makes the textures a frame is about to Get, rasterising the missing pictures side by side on
    // worker threads (the first frame of a screen wants many at once); textures are made here, on
    // the calling thread.
    void Prepare(const std::vector<Wanted>& wanted);
    // The output's pixel scale changed to `scale` (output pixels per canvas unit): pictures far
    // larger than needed may be rasterised smaller, and new pages are sized for it.
    void NewPixelScale(float scale);
    // Forgets every texture (the renderer lost them).
    void Clear();
    size_t Size() const { return m_textures.size(); }
    // The pages, shared with whatever else the renderer packs (its text).
    SdlTexturePages& Pages() { return m_pages; }

private:
    // A picture as the cache knows it: its file and whether it is the grey copy. Looked up by a
    // view of the file's name, so that finding a picture copies no string.
    using Key = std::pair<std::string, bool>;
    using KeyView = std::pair<std::string_view, bool>;
    struct KeyLess {
        using is_transparent = void;
        static KeyView View(const Key& k) { return {k.first, k.second}; }
        static KeyView View(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return View(a) < View(b);
        }
    };
    struct Entry {
        SdlTexturePages::Region region;
        float scale = 0;  // the scale it was rasterised at (0 for pictures loaded as they are)
        unsigned epoch = 0;
    };
    // The raster scale `path` needs for drawing at `scale`, or nothing when the cached one serves.
    bool Needs(KeyView key, float nativeWidth, float nativeHeight, float scale, float& bucket);
    // Reads (and for an SVG rasterises) a picture; safe on any thread. Null with `error` set when it fails.
    static SDL_Surface* Rasterise(const Key& key, float nativeWidth, float nativeHeight, float scale,
                                  std::string& error);
    // Places a rasterised picture in the pages and files it, or reports the failure.
    const SdlTexturePages::Region* Keep(const Key& key, SDL_Surface* surface, const std::string& error,
                                        float bucket);

    unsigned m_epoch = 0;
    std::map<Key, Entry, KeyLess> m_textures;
    std::set<Key, KeyLess> m_failed;
    SdlTexturePages m_pages;
};

}  // namespace eng
