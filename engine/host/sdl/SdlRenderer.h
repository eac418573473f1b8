#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/host/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

class SdlFonts;
class SdlTextMeasurer;
class SdlTextureCache;
class TextMeasurer;

// Draws a DrawList with an SDL renderer: every picture, fill, solid and skeleton part as geometry
// (so rotation, fills and tints need nothing else), text through SDL_ttf. On SDL's software
// renderer, quads that are rectangles of their picture are copied instead (its triangle filler is
// not exact on large pictures), and other large textured triangles are cut smaller. The canvas is placed on
// the output by a viewport (letterboxing); what lies outside it is left black. Rendered text runs
// are kept by text, pixel size, wrap width and weight, white, and tinted when drawn; runs not drawn
// for a while are dropped. Without a font every character is drawn as a box outline.
class SdlRenderer {
public:
    // Draws on `renderer` (not owned). `fontPath` empty: the game's font is located as usual.
    explicit SdlRenderer(SDL_Renderer* renderer, const std::string& fontPath = "");
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Where the canvas lies on the output: its top-left corner in output pixels and the output
    // pixels per canvas unit. A new scale rasterises pictures and text again at the new size.
    void SetViewport(float x, float y, float scale);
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

private:
    struct TextLine {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // pixels
    };
    struct TextEntry {
        std::vector<std::string> lines;
        std::vector<TextLine> rendered;
        uint64_t lastUsed = 0;
    };
    using TextKey = std::tuple<std::string, int, float, bool>;  // text, pixel size, wrap width, bold

    void DrawGeometry(const DrawCommand& cmd);
    // Screen pixels per native unit of the command's picture.
    float TextureScale(const DrawCommand& cmd) const;
    // Triangles in output pixels: geometry, except where the software renderer needs another way.
    void Submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                const std::vector<int>& indices);
    bool DrawRectangle(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices);
    void DrawSplit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                   const std::vector<int>& indices);
    void DrawText(const DrawCommand& cmd);
    void DrawPlaceholderText(const DrawCommand& cmd, const std::vector<std::string>& lines);
    void FillQuad(const Affine& toCanvas, Vec2 lo, Vec2 hi, Color color);
    TextEntry& TextFor(const TextRun& run, int pixelSize);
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
    std::map<TextKey, TextEntry> m_text;
    std::set<char32_t> m_missingGlyphs;  // characters already reported
    bool m_software = false;             // SDL's software renderer (offscreen, or a machine without a GPU)
    float m_x = 0, m_y = 0, m_scale = 1;
    uint64_t m_frame = 0;
};

}  // namespace eng
