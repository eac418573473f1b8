#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/host/DrawList.h"
#include "engine/host/sdl/SdlTextRuns.h"
#include "engine/host/sdl/SdlTextureCache.h"
#include "engine/host/sdl/SdlTexturePages.h"
#include "engine/host/sdl/SdlTurnedParts.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_FRect;

namespace eng {

class SdlFonts;
class SdlTextMeasurer;
class TextMeasurer;

// Draws a DrawList with an SDL renderer: every picture, fill, solid and skeleton part as geometry
// (so rotation, fills and tints need nothing else), text through SDL_ttf. Pictures and text lines
// are regions of a few shared, packed texture pages (the space of what is no longer drawn given to
// what is, within a budget), so that on an accelerated
// renderer the frame's triangles are gathered into one list per run of one texture, each handed to
// SDL in a single SDL_RenderGeometry call; plain fills use a white square of the page at hand. On
// SDL's software renderer, quads that are rectangles of their picture are copied instead (its
// triangle filler is not exact on large pictures), and other large textured triangles are cut
// smaller. What lies outside the area shown (or a command's clip) is not drawn. The canvas is placed
// on the output by a viewport. Rendered text runs are
// kept by text, pixel size, wrap width and weight, white, and tinted when drawn; runs not drawn for
// a while are dropped. Without a font every character is drawn as a box outline.
class SdlRenderer {
public:
    // Draws on `renderer` (not owned). `fontPath` empty: the game's font is located as usual.
    explicit SdlRenderer(SDL_Renderer* renderer, const std::string& fontPath = "");
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Where the canvas lies on the output: the reference canvas's top-left corner in output pixels,
    // the output pixels per canvas unit, and the canvas area the output shows (nothing outside it is
    // drawn). A new scale rasterises pictures and text again at the new size.
    void SetViewport(float x, float y, float scale, const CanvasBox& area = ScreenLayout::kReference);
    float PixelScale() const { return m_scale; }
    // Output pixel of a canvas point.
    Vec2 CanvasToPixel(Vec2 canvas) const;

    // Clears the output and draws the list.
    void Draw(const DrawList& list);
    // Forgets every texture (the renderer lost them, or the window moved to another display).
    void DropTextures();

    // The measurer over the renderer's font; the host installs it for labels.
    const TextMeasurer& Measurer() const;
    bool HasFont() const;

    // The colour behind everything inside the canvas.
    Color clearColor{0, 0, 0, 1};

    // What the last Draw asked of SDL: its render calls (clears, fills, copies, geometry) and the
    // texture switches among them (a textured call on another texture than the textured call before).
    struct FrameCounts {
        int renderCalls = 0;
        int textureSwitches = 0;
    };
    const FrameCounts& LastFrame() const { return m_counts; }
    // What the renderer keeps, against its budgets: the pages (with the pictures of their own),
    // the turned parts of the software renderer, the text runs.
    struct CacheFigures {
        int64_t pageBytes = 0, pageBudget = 0;
        size_t pages = 0;
        int64_t picturesFreed = 0;  // to make room, since the renderer was made
        int64_t turnedBytes = 0, turnedBudget = 0, turnedHits = 0, turnedMisses = 0;
        int64_t textBytes = 0, textBudget = 0;
        size_t textRuns = 0;
    };
    CacheFigures Caches() const;
    // Draws as on an accelerated renderer even on the software one (whose triangle filler is not
    // exact), so that the counts are those a GPU would be given.
    void UseAcceleratedPath(bool on) { m_forceGeometry = on; }
    // The same, counted but not drawn: the gathered triangles are not given to SDL, whose software
    // triangle filler can read outside a page as large as 4096 pixels (benchmarks count this way).
    void CountAcceleratedPath(bool on) {
        m_forceGeometry = on;
        m_countOnly = on;
    }
    bool AcceleratedPath() const { return !Software(); }

private:
    using TextEntry = SdlTextRuns::Run;
    using TextLine = SdlTextRuns::Line;

    void DrawGeometry(const DrawCommand& cmd);
    // Nothing of the command's triangles lies inside the clip rectangle set for it.
    bool OutsideClip(const DrawCommand& cmd) const;
    bool Software() const { return m_software && !m_forceGeometry; }
    // Adds triangles to the list of their texture, drawing the list before when it is another's.
    // Returns where the vertices start in the gathered list.
    size_t Batch(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                 const std::vector<int>& indices);
    void Flush();
    void Count(SDL_Texture* texture);
    // Screen pixels per native unit of the command's picture.
    float TextureScale(const DrawCommand& cmd) const;
    // Triangles in output pixels, their texture coordinates over the picture's region of a page (no
    // region: a plain fill): geometry, except where the software renderer needs another way.
    using Region = SdlTexturePages::Region;
    void Submit(const Region* region, const std::vector<SDL_Vertex>& vertices,
                const std::vector<int>& indices);
    bool DrawRectangle(const Region* region, const std::vector<SDL_Vertex>& vertices);
    // The part `src` of the region's page drawn `dst` large and turned by `angle` (degrees, SDL's
    // flip), in a clear texture of `w` x `h` (the turned part's bounds and a pixel round them)
    // centred on it: made the second time the part is met, then kept; null when none is kept.
    SDL_Texture* Turned(const Region& region, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                        int flip, int& w, int& h);
    void DrawSplit(const Region& region, const std::vector<SDL_Vertex>& vertices,
                   const std::vector<int>& indices);
    // One triangle of DrawSplit, cut until its doubled area is within `limit`, into m_split.
    void Split(const Region& region, double limit, const SDL_Vertex& a, const SDL_Vertex& b,
               const SDL_Vertex& c, int depth);
    void DrawText(const DrawCommand& cmd);
    void DrawPlaceholderText(const DrawCommand& cmd, const std::vector<std::string>& lines);
    void FillQuad(const Affine& toCanvas, Vec2 lo, Vec2 hi, Color color);
    TextEntry& TextFor(const TextRun& run, int pixelSize);
    // The pixel size the run is rendered at; 0 when it is too small to draw.
    int PixelSizeOf(const TextRun& run) const;
    // Renders the entry's lines into the pages.
    void RenderText(TextEntry& entry, const TextRun& run, int pixelSize);
    // Gives the entry's lines' space back.
    void FreeText(TextEntry& entry);
    // Makes room for one more run: the least recently drawn go while the runs or their pixels are
    // over the budget.
    void KeepTextWithinBudget();
    // Warns, once for each character, of one the font would draw as a box.
    void ReportMissingGlyphs(const std::string& text);
    // Clips to the canvas (and the command's own clip); false when nothing of it can show.
    bool SetClip(const DrawCommand& cmd);
    void DropStaleText();
    void ClearText();

    SDL_Renderer* m_renderer;
    std::unique_ptr<SdlFonts> m_fonts;
    std::unique_ptr<SdlTextMeasurer> m_measurer;
    std::unique_ptr<SdlTextureCache> m_textures;
    SdlTextRuns m_text;
    std::set<char32_t> m_missingGlyphs;  // characters already reported
    bool m_software = false;             // SDL's software renderer (offscreen, or a machine without a GPU)
    bool m_forceGeometry = false;
    bool m_countOnly = false;
    // The triangles gathered for one texture, not yet given to SDL.
    SDL_Texture* m_batchTexture = nullptr;
    std::vector<SDL_Vertex> m_batchVertices;
    std::vector<int> m_batchIndices;
    // Kept from one draw to the next so that a frame allocates nothing: the pictures a frame wants,
    // one command's (or text line's) vertices in output pixels, and the cut triangles of DrawSplit.
    std::vector<SdlTextureCache::Wanted> m_wanted;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<SDL_Vertex> m_split;
    CanvasRect m_clipBox;  // the canvas rectangle the current clip lets through
    int m_clipRect[4] = {0, 0, -1, -1};
    FrameCounts m_counts;
    // Turned parts as the software renderer draws them.
    std::unique_ptr<SdlTurnedParts> m_turned;
    int64_t m_textPixels = 0;  // of the runs kept
    int64_t m_textPixelBudget = int64_t{1} << 20;
    SDL_Texture* m_lastTexture = nullptr;
    float m_x = 0, m_y = 0, m_scale = 1;
    CanvasRect m_area = ScreenLayout::kReference;
    uint64_t m_frame = 0;
};

}  // namespace eng
