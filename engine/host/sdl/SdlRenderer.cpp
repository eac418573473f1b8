#include "engine/host/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/host/sdl/SdlFonts.h"
#include "engine/host/sdl/SdlTextMeasurer.h"
#include "engine/host/sdl/SdlTextureCache.h"
#include "engine/input/Camera.h"
#include "engine/ui/HeadlessTextMeasurer.h"
#include "engine/ui/Utf8.h"

namespace eng {

namespace {

constexpr uint64_t kTextKeepFrames = 180;  // a run not drawn for this long is dropped
// The pixels of kept turned parts, a square canvas unit's worth at each output pixel: 1 Mpx
// (4 MB) at one output pixel a canvas unit.
constexpr int64_t kTurnedPixelsPerScale2 = int64_t{1} << 20;
// Text runs kept, and their pixels a square canvas unit; beyond either the least recently drawn go.
constexpr size_t kMaxTextRuns = 512;
constexpr int64_t kTextPixelsPerScale2 = int64_t{1} << 20;
// Two triangles sharing the diagonal from corner 0 to corner 2, so the four corners must be given
// in order around the quad.
const std::vector<int> kQuad{0, 1, 2, 0, 2, 3};

// Clamping comes before scaling so that a channel outside 0 to 1 saturates instead of wrapping in
// the byte: 1.2 gives 255, and 0.5 gives 128.
SDL_Color ToSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Vec2 Apply(const Affine& m, Vec2 p) {
    return m.Apply({p.x, p.y, 0}).xy();
}

// Canvas units covered by the whole picture along u and along v, from the first triangle's mapping
// of texture coordinates to canvas points; zero when that triangle is degenerate.
Vec2 DrawnSize(const DrawCommand& cmd) {
    // The indices are used unchecked below, so each of the first three must be a valid position in
    // the vertices.
    if (cmd.indices.size() < 3) return {};
    const DrawVertex& a = cmd.vertices[static_cast<size_t>(cmd.indices[0])];
    const DrawVertex& b = cmd.vertices[static_cast<size_t>(cmd.indices[1])];
    const DrawVertex& c = cmd.vertices[static_cast<size_t>(cmd.indices[2])];
    Vec2 t1 = b.uv - a.uv, t2 = c.uv - a.uv;
    float det = t1.x * t2.y - t2.x * t1.y;
    if (std::abs(det) < 1e-6f) return {};
    Vec2 p1 = b.position - a.position, p2 = c.position - a.position;
    // Solves the two edge equations for the canvas step of one full unit of u and of v. With edges
    // (100, 0) and (100, 50) over texture edges (1, 0) and (1, -1), det is -1 and the steps are
    // (100, 0) and (0, -50), giving a size of 100 x 50. A triangle showing only half the picture's
    // width still yields the whole width.
    Vec2 alongU = (p1 * t2.y - p2 * t1.y) * (1 / det);
    Vec2 alongV = (p2 * t1.x - p1 * t2.x) * (1 / det);
    return {alongU.Length(), alongV.Length()};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::string& fontPath)
    : m_renderer(renderer),
      m_fonts(std::make_unique<SdlFonts>(fontPath)),
      m_measurer(std::make_unique<SdlTextMeasurer>(*m_fonts)),
      m_textures(std::make_unique<SdlTextureCache>(renderer)),
      m_text(kMaxTextRuns),
      m_turned(std::make_unique<SdlTurnedParts>(kTurnedPixelsPerScale2)) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() {
    m_turned->Clear();
    ClearText();
    m_textures.reset();
}

const TextMeasurer& SdlRenderer::Measurer() const {
    return *m_measurer;
}

SdlRenderer::CacheFigures SdlRenderer::Caches() const {
    SdlTexturePages& pages = m_textures->Pages();
    CacheFigures out;
    out.pageBytes = pages.Bytes();
    out.pageBudget = pages.Budget();
    out.pages = pages.PageCount();
    out.picturesFreed = pages.Freed();
    out.turnedBytes = m_turned->Pixels() * 4;
    out.turnedBudget = m_turned->Budget() * 4;
    out.turnedHits = m_turned->hits;
    out.turnedMisses = m_turned->misses;
    out.textBytes = m_textPixels * 4;
    out.textBudget = m_textPixelBudget * 4;
    out.textRuns = m_text.Size();
    return out;
}

bool SdlRenderer::HasFont() const {
    return m_fonts->Available();
}

void SdlRenderer::SetViewport(float x, float y, float scale, const CanvasBox& area) {
    m_area = area;
    if (scale != m_scale) {
        m_textures->NewPixelScale(scale);
        float pixelsPerUnit2 = std::max(1.0f, scale * scale);
        m_turned->SetBudget(
            static_cast<int64_t>(static_cast<float>(kTurnedPixelsPerScale2) * pixelsPerUnit2));
        m_textPixelBudget = static_cast<int64_t>(static_cast<float>(kTextPixelsPerScale2) * pixelsPerUnit2);
        ClearText();  // runs are kept by pixel size: the old sizes will not be drawn again
    }
    m_x = x;
    m_y = y;
    m_scale = scale;
}

// Canvas x runs from the centre and y runs up from the bottom, while pixels run right and down
// from the top left. On the 750 x 1334 canvas at scale 2 with no offset, the point (0, 0) lands on
// pixel (750, 2668).
Vec2 SdlRenderer::CanvasToPixel(Vec2 canvas) const {
    return {m_x + (canvas.x + Camera::kCanvasWidth / 2) * m_scale,
            m_y + (Camera::kCanvasHeight - canvas.y) * m_scale};
}

void SdlRenderer::DropTextures() {
    m_turned->Clear();  // made from the pages' pixels
    ClearText();
    m_textures->Clear();
}

void SdlRenderer::ClearText() {
    m_text.ForEach([this](TextEntry& entry) {
        FreeText(entry);
        m_text.Remove(entry);
    });
}

void SdlRenderer::FreeText(TextEntry& entry) {
    for (TextLine& line : entry.rendered) {
        m_textPixels -= int64_t{line.width} * line.height;
        m_textures->Pages().Free(line.region);
    }
    entry.rendered.clear();
}

void SdlRenderer::Draw(const DrawList& list) {
    ++m_frame;
    m_counts = {};
    m_lastTexture = nullptr;
    m_textures->Pages().NewFrame();
    if (Software()) m_turned->NewFrame();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clipRect[2] = -1;  // no clip set
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    Count(nullptr);
    SDL_Color bg = ToSdl(clearColor);
    SDL_SetRenderDrawColor(m_renderer, bg.r, bg.g, bg.b, bg.a);
    DrawCommand whole;  // no clip of its own: the canvas
    SetClip(whole);
    // An opaque background is written, not blended (the same pixels, far cheaper in software).
    if (bg.a == 255) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    Count(nullptr);

    // The pictures this frame draws, made together before any is drawn.
    m_wanted.clear();
    for (const DrawCommand& cmd : list.Commands())
        if (cmd.kind != DrawKind::Text && !cmd.texture.empty() && !cmd.indices.empty())
            m_wanted.push_back(
                {cmd.texture, cmd.greyed, cmd.textureSize.x, cmd.textureSize.y, TextureScale(cmd)});
    m_textures->Prepare(m_wanted);
    // The runs too, so that every page is written before anything of the frame is drawn from it
    // (a write to a page a queued draw reads makes SDL draw the queue first, and a GPU wait).
    for (const DrawCommand& cmd : list.Commands())
        if (cmd.kind == DrawKind::Text)
            if (int pixelSize = PixelSizeOf(cmd.text)) TextFor(cmd.text, pixelSize);

    for (const DrawCommand& cmd : list.Commands()) {
        if (!SetClip(cmd)) continue;  // clipped away entirely
        if (cmd.kind == DrawKind::Text)
            DrawText(cmd);
        else if (!OutsideClip(cmd))
            DrawGeometry(cmd);
    }
    Flush();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (m_frame % 60 == 0) DropStaleText();
}

bool SdlRenderer::SetClip(const DrawCommand& cmd) {
    CanvasRect box = m_area;
    if (cmd.clipped) {
        box.minX = std::max(box.minX, cmd.clip.minX);
        box.minY = std::max(box.minY, cmd.clip.minY);
        box.maxX = std::min(box.maxX, cmd.clip.maxX);
        box.maxY = std::min(box.maxY, cmd.clip.maxY);
    }
    Vec2 topLeft = CanvasToPixel({box.minX, box.maxY});
    Vec2 bottomRight = CanvasToPixel({box.maxX, box.minY});
    SDL_Rect rect;
    rect.x = static_cast<int>(std::lround(topLeft.x));
    rect.y = static_cast<int>(std::lround(topLeft.y));
    rect.w = std::max(0, static_cast<int>(std::lround(bottomRight.x)) - rect.x);
    rect.h = std::max(0, static_cast<int>(std::lround(bottomRight.y)) - rect.y);
    if (rect.w == 0 || rect.h == 0) return false;
    m_clipBox = box;
    if (rect.x != m_clipRect[0] || rect.y != m_clipRect[1] || rect.w != m_clipRect[2] ||
        rect.h != m_clipRect[3]) {
        Flush();  // what was gathered is drawn under the clip it was gathered for
        SDL_RenderSetClipRect(m_renderer, &rect);
        m_clipRect[0] = rect.x;
        m_clipRect[1] = rect.y;
        m_clipRect[2] = rect.w;
        m_clipRect[3] = rect.h;
    }
    return true;
}

// Compares the bounds of the vertices with m_clipBox in canvas units, so SetClip must have
// succeeded for the same command first. Bounds that only touch the clip count as outside, as they
// would cover no area. DrawText works from cmd.text instead of vertices, so text does not come
// through here.
bool SdlRenderer::OutsideClip(const DrawCommand& cmd) const {
    if (cmd.vertices.empty()) return true;
    CanvasRect box{cmd.vertices[0].position.x, cmd.vertices[0].position.y, cmd.vertices[0].position.x,
                   cmd.vertices[0].position.y};
    for (const DrawVertex& v : cmd.vertices) {
        box.minX = std::min(box.minX, v.position.x);
        box.minY = std::min(box.minY, v.position.y);
        box.maxX = std::max(box.maxX, v.position.x);
        box.maxY = std::max(box.maxY, v.position.y);
    }
    return box.maxX <= m_clipBox.minX || box.minX >= m_clipBox.maxX || box.maxY <= m_clipBox.minY ||
           box.minY >= m_clipBox.maxY;
}

// Untextured calls leave m_lastTexture alone, so a fill between two draws of the same texture is
// not counted as a switch.
void SdlRenderer::Count(SDL_Texture* texture) {
    ++m_counts.renderCalls;
    if (!texture) return;
    if (m_lastTexture && texture != m_lastTexture) ++m_counts.textureSwitches;
    m_lastTexture = texture;
}

// Appends geometry to the gathered batch, shifting its indices past the vertices already there,
// and returns the position of the first new vertex so that Submit can rewrite the texture
// coordinates from there to the end. A different texture flushes first, which keeps the drawing
// order.
size_t SdlRenderer::Batch(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                          const std::vector<int>& indices) {
    if (texture != m_batchTexture) Flush();
    m_batchTexture = texture;
    size_t first = m_batchVertices.size();
    auto base = static_cast<int>(first);
    m_batchVertices.insert(m_batchVertices.end(), vertices.begin(), vertices.end());
    for (int i : indices)
        m_batchIndices.push_back(base + i);
    return first;
}

void SdlRenderer::Flush() {
    if (!m_batchIndices.empty()) {
        if (!m_countOnly)
            SDL_RenderGeometry(m_renderer, m_batchTexture, m_batchVertices.data(),
                               static_cast<int>(m_batchVertices.size()), m_batchIndices.data(),
                               static_cast<int>(m_batchIndices.size()));
        Count(m_batchTexture);
    }
    m_batchVertices.clear();
    m_batchIndices.clear();
}

float SdlRenderer::TextureScale(const DrawCommand& cmd) const {
    if (cmd.drawnScale > 0) return cmd.drawnScale * m_scale;
    Vec2 drawn = DrawnSize(cmd);
    if (cmd.textureSize.x > 0 && cmd.textureSize.y > 0 && drawn.x > 0)
        return std::max(drawn.x / cmd.textureSize.x, drawn.y / cmd.textureSize.y) * m_scale;
    return m_scale;
}

void SdlRenderer::DrawGeometry(const DrawCommand& cmd) {
    if (cmd.indices.empty()) return;
    const Region* region = nullptr;
    if (!cmd.texture.empty()) {
        region =
            m_textures->Get(cmd.texture, cmd.greyed, cmd.textureSize.x, cmd.textureSize.y, TextureScale(cmd));
        if (!region) return;  // a missing picture draws nothing; the cache said so once
    }
    SDL_Color color = ToSdl(cmd.color);
    // m_vertices is scratch space shared with FillQuad and DrawText, so its contents hold only
    // until the next of them runs. Texture coordinates are still relative to the picture here;
    // Submit maps them to the page.
    m_vertices.clear();
    for (const DrawVertex& v : cmd.vertices) {
        Vec2 p = CanvasToPixel(v.position);
        m_vertices.push_back({{p.x, p.y}, color, {v.uv.x, v.uv.y}});
    }
    Submit(region, m_vertices, cmd.indices);
}

void SdlRenderer::Submit(const Region* region, const std::vector<SDL_Vertex>& vertices,
                         const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty()) return;
    if (Software()) {
        // Rectangles are tried first; only what cannot be a copy goes on as triangles, cut up when
        // textured and sent whole when plain.
        if (DrawRectangle(region, vertices)) return;
        if (region) {
            DrawSplit(*region, vertices, indices);
            return;
        }
        SDL_RenderGeometry(m_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        Count(nullptr);
        return;
    }
    if (region) {
        // Batch copies the vertices with picture coordinates, and only the new ones are then
        // mapped to the region's place in the page. Mapping from index 0 would convert earlier
        // geometry a second time.
        for (size_t i = Batch(region->texture, vertices, indices); i < m_batchVertices.size(); ++i) {
            SDL_FPoint& uv = m_batchVertices[i].tex_coord;
            uv = {region->U(uv.x), region->V(uv.y)};
        }
        return;
    }
    // A plain fill samples the white square of the texture being gathered (or of any page).
    SDL_Texture* page = m_batchTexture;
    // Using the page already being gathered lets a fill between two pictures join their batch
    // instead of splitting it into three calls.
    float u = 0, v = 0;
    bool white = page && m_textures->Pages().WhiteIn(page, u, v);
    if (!white) {
        page = m_textures->Pages().AnyPage();
        white = page && m_textures->Pages().WhiteIn(page, u, v);
    }
    if (!white) {  // no page could be made: a call of its own
        // Earlier geometry has to reach SDL before this direct call, or the fill would end up
        // beneath it.
        Flush();
        SDL_RenderGeometry(m_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        Count(nullptr);
        return;
    }
    // All corners sample the same white point, so the vertex colour comes out unchanged across the
    // fill.
    for (size_t i = Batch(page, vertices, indices); i < m_batchVertices.size(); ++i)
        m_batchVertices[i].tex_coord = {u, v};
}

// SDL's software triangle filler overflows (and may read outside the texture) on large textured
// triangles, and leaves gaps between neighbours: a quad that is a rectangle of the picture, turned
// and mirrored as it may be, is drawn as a copy instead, which is exact.
bool SdlRenderer::DrawRectangle(const Region* region, const std::vector<SDL_Vertex>& v) {
    if (v.size() != 4) return false;
    float u0 = v[0].tex_coord.x, u1 = u0, v0 = v[0].tex_coord.y, v1 = v0;
    for (const SDL_Vertex& p : v) {
        u0 = std::min(u0, p.tex_coord.x);
        u1 = std::max(u1, p.tex_coord.x);
        v0 = std::min(v0, p.tex_coord.y);
        v1 = std::max(v1, p.tex_coord.y);
    }
    if (u1 - u0 < 1e-6f || v1 - v0 < 1e-6f) return false;
    // Every corner sits on a corner of the texture rectangle, each on a different one.
    int seen = 0;
    for (const SDL_Vertex& p : v) {
        bool left = std::abs(p.tex_coord.x - u0) < 1e-5f, right = std::abs(p.tex_coord.x - u1) < 1e-5f;
        bool top = std::abs(p.tex_coord.y - v0) < 1e-5f, bottom = std::abs(p.tex_coord.y - v1) < 1e-5f;
        if (!(left || right) || !(top || bottom)) return false;
        seen |= 1 << ((right ? 1 : 0) + (bottom ? 2 : 0));
    }
    if (seen != 0xF) return false;
    // The map from texture coordinates to pixels, from the first three corners.
    Vec2 t1{v[1].tex_coord.x - v[0].tex_coord.x, v[1].tex_coord.y - v[0].tex_coord.y};
    Vec2 t2{v[2].tex_coord.x - v[0].tex_coord.x, v[2].tex_coord.y - v[0].tex_coord.y};
    float det = t1.x * t2.y - t2.x * t1.y;
    if (std::abs(det) < 1e-9f) return false;
    Vec2 p1{v[1].position.x - v[0].position.x, v[1].position.y - v[0].position.y};
    Vec2 p2{v[2].position.x - v[0].position.x, v[2].position.y - v[0].position.y};
    Vec2 alongU = (p1 * t2.y - p2 * t1.y) * (1 / det);
    Vec2 alongV = (p2 * t1.x - p1 * t2.x) * (1 / det);
    float lu = alongU.Length(), lv = alongV.Length();
    if (lu <= 0 || lv <= 0) return false;
    float dot = alongU.x * alongV.x + alongU.y * alongV.y;
    if (std::abs(dot) > 1e-3f * lu * lv) return false;  // sheared: no copy can draw it
    float cross = alongU.x * alongV.y - alongU.y * alongV.x;
    float w = lu * (u1 - u0), h = lv * (v1 - v0);
    Vec2 centre{0, 0};
    for (const SDL_Vertex& p : v)
        centre = centre + Vec2{p.position.x, p.position.y} * 0.25f;
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    double angle = std::atan2(alongU.y, alongU.x) * kRadToDeg;
    auto flip = cross < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    bool upright = std::abs(angle) < 1e-3 && flip == SDL_FLIP_NONE;
    SDL_Color c = v[0].color;
    if (!region) {
        if (!upright) return false;
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(m_renderer, &dst);
        Count(nullptr);
        return true;
    }
    SDL_Texture* texture = region->texture;
    auto tw = static_cast<float>(region->w), th = static_cast<float>(region->h);
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)), 0, 0};
    src.w = std::max(1, static_cast<int>(std::lround(u1 * tw)) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(v1 * th)) - src.y);
    src.x += region->x;
    src.y += region->y;
    if (!upright) {
        // Turned to the nearest whole degree (a part's tip moves less than half a pixel in 60), so
        // that poses a frame or two apart share their turned copy.
        angle = std::round(angle);
        // A turned part met again is copied from its kept turned texture: troops of a type share
        // their poses, and turning is most of a turned copy's cost.
        int turnedW = 0, turnedH = 0;
        if (SDL_Texture* turned = Turned(*region, src, dst, angle, flip, turnedW, turnedH)) {
            Vec2 mid{dst.x + dst.w / 2, dst.y + dst.h / 2};
            SDL_FRect whole{std::floor(mid.x) - static_cast<float>(turnedW) / 2,
                            std::floor(mid.y) - static_cast<float>(turnedH) / 2, static_cast<float>(turnedW),
                            static_cast<float>(turnedH)};
            SDL_SetTextureColorMod(turned, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(turned, c.a);
            SDL_RenderCopyF(m_renderer, turned, nullptr, &whole);
            Count(turned);
            return true;
        }
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    auto srcW = static_cast<float>(src.w), srcH = static_cast<float>(src.h);
    if (upright && std::abs(dst.w - srcW) < 0.5f && std::abs(dst.h - srcH) < 0.5f) {
        // Drawn at the size it was made: copied pixel for pixel on whole pixels (a float rectangle
        // a hair smaller than the picture would be cut to a pixel less and go through SDL's
        // scaling blitter).
        SDL_Rect whole{static_cast<int>(std::lround(dst.x + (dst.w - srcW) / 2)),
                       static_cast<int>(std::lround(dst.y + (dst.h - srcH) / 2)), src.w, src.h};
        SDL_RenderCopy(m_renderer, texture, &src, &whole);
    } else if (upright) {
        SDL_RenderCopyF(m_renderer, texture, &src, &dst);
    } else
        SDL_RenderCopyExF(m_renderer, texture, &src, &dst, angle, nullptr, flip);
    Count(texture);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

SDL_Texture* SdlRenderer::Turned(const Region& region, const SDL_Rect& src, const SDL_FRect& dst,
                                 double angle, int flip, int& w, int& h) {
    SdlTurnedParts::Key key{region.slot,
                            region.generation,
                            src.x,
                            src.y,
                            src.w,
                            src.h,
                            static_cast<int>(std::lround(dst.w)),
                            static_cast<int>(std::lround(dst.h)),
                            std::lround(angle * 100),
                            flip};
    // Turned about its centre, the part stays within these bounds (and a pixel round them), even
    // in number so that the centre lands on a pixel's corner.
    double turn = angle / kRadToDeg, cosA = std::abs(std::cos(turn)), sinA = std::abs(std::sin(turn));
    w = static_cast<int>(std::ceil(dst.w * cosA + dst.h * sinA)) + 2;
    h = static_cast<int>(std::ceil(dst.w * sinA + dst.h * cosA)) + 2;
    w += w % 2;
    h += h % 2;
    bool seenBefore = false;
    if (SDL_Texture* kept = m_turned->Find(key, seenBefore)) return kept;
    int64_t pixels = int64_t{w} * h;
    if (!seenBefore || !m_turned->HasRoom(pixels)) return nullptr;  // turned as it is drawn
    SDL_Texture* turned =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!turned) return nullptr;
    SDL_SetTextureBlendMode(turned, SDL_BLENDMODE_BLEND);
    // The part's pixels are turned into a clear texture as they are, without blending or tint:
    // the copy onto the frame blends and tints them as a turned copy would.
    SDL_SetRenderTarget(m_renderer, turned);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    SDL_Texture* page = region.texture;
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(page, 255, 255, 255);
    SDL_SetTextureAlphaMod(page, 255);
    SDL_FRect at{static_cast<float>(w) / 2 - dst.w / 2 + (dst.x + dst.w / 2 - std::floor(dst.x + dst.w / 2)),
                 static_cast<float>(h) / 2 - dst.h / 2 + (dst.y + dst.h / 2 - std::floor(dst.y + dst.h / 2)),
                 dst.w, dst.h};
    SDL_RenderCopyExF(m_renderer, page, &src, &at, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(m_renderer, nullptr);
    // Going back to the output reset the clip.
    SDL_Rect clip{m_clipRect[0], m_clipRect[1], m_clipRect[2], m_clipRect[3]};
    if (clip.w > 0) SDL_RenderSetClipRect(m_renderer, &clip);
    Count(page);
    m_turned->Keep(key, turned, pixels);
    return turned;
}

// Textured triangles for the software renderer, cut along their longest edge until each is small
// enough for its triangle filler.
void SdlRenderer::DrawSplit(const Region& region, const std::vector<SDL_Vertex>& vertices,
                            const std::vector<int>& indices) {
    // The filler's fault grows with the texture's size: that of the whole page.
    const double limit = static_cast<double>(1 << 26) / std::max({region.pageWidth, region.pageHeight, 1});
    m_split.clear();
    // Indices left over after the last full triple are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        Split(region, limit, vertices[static_cast<size_t>(indices[i])],
              vertices[static_cast<size_t>(indices[i + 1])], vertices[static_cast<size_t>(indices[i + 2])],
              0);
    // Without indices, SDL takes each three vertices in turn as a triangle, which is the order in
    // which Split appends them.
    SDL_RenderGeometry(m_renderer, region.texture, m_split.data(), static_cast<int>(m_split.size()), nullptr,
                       0);
    Count(region.texture);
}

void SdlRenderer::Split(const Region& region, double limit, const SDL_Vertex& a, const SDL_Vertex& b,
                        const SDL_Vertex& c, int depth) {
    // Twice the triangle's area in pixels. On a page whose longer side is 2048 the limit is 32768,
    // so a triangle passes whole up to 16384 square pixels.
    double area2 = std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                            (c.position.x - a.position.x) * (b.position.y - a.position.y));
    // Each cut halves the area: a doubled area of 100000 against a limit of 32768 goes to 50000,
    // then 25000, making four pieces. The depth bound stops at 1024 pieces per triangle, even if
    // they are still above the limit.
    if (area2 <= limit || depth >= 10) {
        for (const SDL_Vertex* p : {&a, &b, &c})
            m_split.push_back({p->position, p->color, {region.U(p->tex_coord.x), region.V(p->tex_coord.y)}});
        return;
    }
    // The colour is taken from one end, which is enough because the triangles reaching this point
    // have one colour throughout.
    auto mid = [](const SDL_Vertex& p, const SDL_Vertex& q) {
        return SDL_Vertex{{(p.position.x + q.position.x) / 2, (p.position.y + q.position.y) / 2},
                          p.color,
                          {(p.tex_coord.x + q.tex_coord.x) / 2, (p.tex_coord.y + q.tex_coord.y) / 2}};
    };
    auto len = [](const SDL_Vertex& p, const SDL_Vertex& q) {
        return std::hypot(p.position.x - q.position.x, p.position.y - q.position.y);
    };
    float ab = len(a, b), bc = len(b, c), ca = len(c, a);
    // Cutting the longest edge keeps the pieces from becoming ever thinner slivers. Both halves
    // keep the vertex order of the parent.
    if (ab >= bc && ab >= ca) {
        SDL_Vertex m = mid(a, b);
        Split(region, limit, a, m, c, depth + 1);
        Split(region, limit, m, b, c, depth + 1);
    } else if (bc >= ca) {
        SDL_Vertex m = mid(b, c);
        Split(region, limit, a, b, m, depth + 1);
        Split(region, limit, a, m, c, depth + 1);
    } else {
        SDL_Vertex m = mid(c, a);
        Split(region, limit, a, b, m, depth + 1);
        Split(region, limit, m, b, c, depth + 1);
    }
}

void SdlRenderer::FillQuad(const Affine& toCanvas, Vec2 lo, Vec2 hi, Color color) {
    SDL_Color c = ToSdl(color);
    const Vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    // A plain fill has no picture, but DrawRectangle recognises a rectangle by its texture
    // corners, so they are needed in software. The batched path overwrites them with the white
    // point. The value v = 1 goes with the lower edge, as v runs down and canvas y runs up.
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m_vertices.clear();
    for (int i = 0; i < 4; ++i) {
        Vec2 p = CanvasToPixel(Apply(toCanvas, corners[i]));
        m_vertices.push_back({{p.x, p.y}, c, {uvs[i].x, uvs[i].y}});
    }
    Submit(nullptr, m_vertices, kQuad);
}

SdlRenderer::TextEntry& SdlRenderer::TextFor(const TextRun& run, int pixelSize) {
    const SdlTextRuns::Key key{run.text, pixelSize, run.wrapWidth, run.bold};
    if (TextEntry* found = m_text.Find(key)) {
        TextEntry& entry = *found;
        entry.lastUsed = m_frame;
        bool held = std::all_of(entry.rendered.begin(), entry.rendered.end(), [this](const TextLine& line) {
            return !line.region.texture || m_textures->Pages().Holds(line.region);
        });
        if (held) return entry;
        FreeText(entry);  // a line's space was given to another picture: the run is drawn again
        RenderText(entry, run, pixelSize);
        return entry;
    }
    KeepTextWithinBudget();
    TextEntry& entry = m_text.Add(key);
    entry.lastUsed = m_frame;
    m_measurer->Lines(run.text, run.fontSize, run.bold, run.wrapWidth, entry.lines);
    ReportMissingGlyphs(run.text);
    RenderText(entry, run, pixelSize);
    return entry;
}

void SdlRenderer::RenderText(TextEntry& entry, const TextRun& run, int pixelSize) {
    TTF_Font* font = m_fonts->Get(pixelSize, run.bold);
    if (!font) return;
    for (const std::string& line : entry.lines) {
        TextLine out;
        bool blank = std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
        if (!blank) {
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
            if (surface) {
                out.width = surface->w;
                out.height = surface->h;
                if (m_textures->Pages().Place(surface, out.region))
                    m_textPixels += int64_t{out.width} * out.height;
                else
                    Log::Error("cannot make a texture of the text \"" + line + "\": " + SDL_GetError());
                SDL_FreeSurface(surface);
            } else {
                Log::Error("cannot draw the text \"" + line + "\": " + TTF_GetError());
            }
        }
        entry.rendered.push_back(out);
    }
}

void SdlRenderer::KeepTextWithinBudget() {
    while (m_text.Size() >= kMaxTextRuns || m_textPixels > m_textPixelBudget) {
        TextEntry* oldest = nullptr;
        m_text.ForEach([&](TextEntry& entry) {
            if (entry.lastUsed < m_frame && (!oldest || entry.lastUsed < oldest->lastUsed)) oldest = &entry;
        });
        if (!oldest) return;  // all of it is this frame's
        FreeText(*oldest);
        m_text.Remove(*oldest);
    }
}

// Warns once per character for the life of the renderer. TextFor calls this only for a newly made
// entry, so text drawn from the cache is not scanned again.
void SdlRenderer::ReportMissingGlyphs(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // Next moves i past the character it decodes, which is why the loop has no step of its
        // own.
        char32_t c = utf8::Next(text, i);
        if (c < 0x20 || m_missingGlyphs.count(c) || m_fonts->HasGlyph(c)) continue;
        m_missingGlyphs.insert(c);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        Log::Warning("the font has no glyph for " + std::string(code) + ", drawn as a box, in the text \"" +
                     text + "\" (the build cuts the font down to the texts of the code and the content)");
    }
}

int SdlRenderer::PixelSizeOf(const TextRun& run) const {
    const Affine& m = run.toCanvas;
    float nodeScale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    if (nodeScale <= 0 || run.fontSize <= 0) return 0;
    float wanted = run.fontSize * nodeScale * m_scale;
    if (wanted < 1) return 0;  // too small to read
    return std::min(static_cast<int>(std::lround(wanted)), SdlFonts::kMaxPixelSize);
}

void SdlRenderer::DrawText(const DrawCommand& cmd) {
    const TextRun& run = cmd.text;
    const Affine& m = run.toCanvas;
    int pixelSize = PixelSizeOf(run);
    if (pixelSize == 0) return;
    TextEntry& entry = TextFor(run, pixelSize);
    if (!m_fonts->Available()) {
        DrawPlaceholderText(cmd, entry.lines);
        return;
    }
    // Pixels of the rendered text per unit of the label's own frame.
    float k = static_cast<float>(pixelSize) / run.fontSize;
    float lineHeight = m_measurer->LineHeight(run.fontSize, run.bold);
    float blockHeight = lineHeight * static_cast<float>(entry.lines.size());
    float top = run.rectMin.y + run.rectSize.y;
    if (run.valign == TextVerticalAlign::Middle) top = run.rectMin.y + (run.rectSize.y + blockHeight) / 2;
    if (run.valign == TextVerticalAlign::Bottom) top = run.rectMin.y + blockHeight;

    SDL_Color color = ToSdl(cmd.color);
    bool upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
    for (size_t i = 0; i < entry.rendered.size(); ++i) {
        const TextLine& line = entry.rendered[i];
        if (!line.region.texture) continue;
        m_textures->Pages().Touch(line.region);
        float w = static_cast<float>(line.width) / k, h = static_cast<float>(line.height) / k;
        float x = run.rectMin.x;
        if (run.align == TextAlign::Center) x += (run.rectSize.x - w) / 2;
        if (run.align == TextAlign::Right) x += run.rectSize.x - w;
        float slotTop = top - lineHeight * static_cast<float>(i);
        float y1 = slotTop - (lineHeight - h) / 2, y0 = y1 - h;
        Vec2 corners[4] = {{x, y0}, {x + w, y0}, {x + w, y1}, {x, y1}};
        for (Vec2& c : corners)
            c = CanvasToPixel(Apply(m, c));
        if (upright) {
            // Unturned text lands on whole pixels at its rendered size, so it stays sharp.
            float left = std::round(corners[3].x), pixelTop = std::round(corners[3].y);
            float right = left + static_cast<float>(line.width),
                  bottom = pixelTop + static_cast<float>(line.height);
            corners[0] = {left, bottom};
            corners[1] = {right, bottom};
            corners[2] = {right, pixelTop};
            corners[3] = {left, pixelTop};
        }
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        m_vertices.clear();
        for (int c = 0; c < 4; ++c)
            m_vertices.push_back({{corners[c].x, corners[c].y}, color, {uvs[c].x, uvs[c].y}});
        Submit(&line.region, m_vertices, kQuad);
    }
}

// Without a font the text still shows where it is and how long it is: a box outline per
// character, laid out by the headless estimate.
void SdlRenderer::DrawPlaceholderText(const DrawCommand& cmd, const std::vector<std::string>& lines) {
    const TextRun& run = cmd.text;
    HeadlessTextMeasurer estimate;
    float size = run.fontSize;
    float lineHeight = estimate.LineHeight(size, run.bold);
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = run.rectMin.y + run.rectSize.y;
    if (run.valign == TextVerticalAlign::Middle) top = run.rectMin.y + (run.rectSize.y + blockHeight) / 2;
    if (run.valign == TextVerticalAlign::Bottom) top = run.rectMin.y + blockHeight;
    // At least one output pixel at the canvas scale, so outlines do not vanish in a small window:
    // at scale 0.5 the minimum is 2 canvas units. The inner bound keeps a zero scale from dividing
    // by zero.
    float stroke = std::max(size * 0.06f, 1.0f / std::max(m_scale, 1e-3f));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        float w = estimate.LineWidth(line, size, run.bold);
        float x = run.rectMin.x;
        if (run.align == TextAlign::Center) x += (run.rectSize.x - w) / 2;
        if (run.align == TextAlign::Right) x += run.rectSize.x - w;
        float y1 = top - lineHeight * static_cast<float>(i) - (lineHeight - size) / 2, y0 = y1 - size;
        for (size_t b = 0; b < line.size();) {
            char32_t c = utf8::Next(line, b);
            float advance = utf8::IsWide(c) ? size : size * HeadlessTextMeasurer::kNarrowWidth;
            if (c != ' ' && c != '\t') {
                // The box is inset by a tenth on each side. For a wide character of size 20 it
                // spans 2 to 18, leaving 4 units between neighbours.
                Vec2 lo{x + advance * 0.1f, y0 + size * 0.1f}, hi{x + advance * 0.9f, y1 - size * 0.1f};
                FillQuad(run.toCanvas, lo, {hi.x, lo.y + stroke}, cmd.color);
                FillQuad(run.toCanvas, {lo.x, hi.y - stroke}, hi, cmd.color);
                FillQuad(run.toCanvas, lo, {lo.x + stroke, hi.y}, cmd.color);
                FillQuad(run.toCanvas, {hi.x - stroke, lo.y}, hi, cmd.color);
            }
            // Spaces and tabs draw no box but still advance, so the gaps between words remain
            // visible.
            x += advance;
        }
    }
}

void SdlRenderer::DropStaleText() {
    m_text.ForEach([this](TextEntry& entry) {
        if (m_frame - entry.lastUsed <= kTextKeepFrames) return;
        FreeText(entry);
        m_text.Remove(entry);
    });
}

}  // namespace eng
