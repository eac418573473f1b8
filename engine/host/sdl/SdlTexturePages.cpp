/*
 * Packs many pictures into a few shared textures, so that drawing them switches texture seldom.
 * Place wraps a picture in a border, offers the block to the existing pages in order, opens a new
 * page if none has room, uploads it and reports the picture's place without the border. Shared
 * pages also hold a white square that plain fills can sample. The pages own the textures and a
 * Region only points at one, so Regions must not be used after Reset.
 */
#include "engine/host/sdl/SdlTexturePages.h"

#include <SDL.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#include <algorithm>

namespace eng {

namespace {

constexpr int kBorder = 2;  // edge pixels copied outward round each picture
constexpr int kWhite = 4;   // the side of the white square

// The renderer's own format with alpha, so that its copies take their fastest path.
Uint32 PageFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            Uint32 f = info.texture_formats[i];
            // Skips the FOURCC (YUV) formats, and takes only four-byte pixels because Bordered
            // copies each pixel as one Uint32.
            if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f) && SDL_BYTESPERPIXEL(f) == 4)
                return f;
        }
    return SDL_PIXELFORMAT_ARGB8888;
}

// The picture in the pages' format inside a border made of its own edge pixels.
SDL_Surface* Bordered(SDL_Surface* picture, Uint32 format) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, format, 0);
    if (!rgba) return nullptr;
    int w = rgba->w, h = rgba->h;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w + 2 * kBorder, h + 2 * kBorder, 32, format);
    if (!out) {
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    SDL_LockSurface(rgba);
    SDL_LockSurface(out);
    for (int y = 0; y < out->h; ++y) {
        // Clamping repeats the nearest edge pixel: in a picture 10 high, rows 0 to 2 of the block
        // read row 0 and rows 11 to 13 read row 9. Linear filtering at the picture's rim then
        // blends with its own colour, not a neighbour's.
        int sy = std::clamp(y - kBorder, 0, h - 1);
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) +
                                                           static_cast<ptrdiff_t>(sy) * rgba->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                             static_cast<ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < out->w; ++x)
            to[x] = from[std::clamp(x - kBorder, 0, w - 1)];
    }
    SDL_UnlockSurface(out);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace

// Stays at one address on the heap: the packing context keeps pointers into itself and into the
// nodes, so a copied or moved Page would pack through stale pointers.
struct SdlTexturePages::Page {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool packs = true;  // false for a picture's own page
    float whiteU = 0, whiteV = 0;
    stbrp_context context{};
    std::vector<stbrp_node> nodes;

    ~Page() {
        if (texture) SDL_DestroyTexture(texture);
    }
    // A place for a w x h block, or false when the page has no room.
    bool Take(int w, int h, int& x, int& y) {
        if (!packs) return false;
        stbrp_rect rect{};
        rect.w = w;
        rect.h = h;
        if (!stbrp_pack_rects(&context, &rect, 1)) return false;
        x = rect.x;
        y = rect.y;
        return true;
    }
};

float SdlTexturePages::Region::U(float u) const {
    return (static_cast<float>(x) + u * static_cast<float>(w)) / static_cast<float>(pageWidth);
}

float SdlTexturePages::Region::V(float v) const {
    return (static_cast<float>(y) + v * static_cast<float>(h)) / static_cast<float>(pageHeight);
}

SdlTexturePages::SdlTexturePages(SDL_Renderer* renderer, int pageSize)
    : m_renderer(renderer), m_pageSize(pageSize), m_format(PageFormat(renderer)) {}

// Defined here because deleting the pages needs the complete Page type.
SdlTexturePages::~SdlTexturePages() = default;

void SdlTexturePages::Reset() {
    m_pages.clear();
}

SdlTexturePages::Page* SdlTexturePages::NewPage(int width, int height) {
    auto page = std::make_unique<Page>();
    page->texture = SDL_CreateTexture(m_renderer, m_format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!page->texture) return nullptr;
    SDL_SetTextureBlendMode(page->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page->texture, SDL_ScaleModeLinear);
    page->width = width;
    page->height = height;
    // One node per pixel of width lets stb_rect_pack place blocks at any column without rounding
    // widths up.
    page->nodes.resize(static_cast<size_t>(width));
    stbrp_init_target(&page->context, width, height, page->nodes.data(),
                      static_cast<int>(page->nodes.size()));
    int x = 0, y = 0;
    // Taken before any picture, while the page is sure to have room.
    if (page->Take(kWhite, kWhite, x, y)) {
        // All bits set is opaque white whatever the order of the channels.
        std::vector<Uint32> white(static_cast<size_t>(kWhite) * kWhite, 0xFFFFFFFFu);
        SDL_Rect rect{x, y, kWhite, kWhite};
        SDL_UpdateTexture(page->texture, &rect, white.data(), kWhite * 4);
        // The middle of the square, so that linear filtering reads white pixels only.
        page->whiteU = (static_cast<float>(x) + kWhite / 2.0f) / static_cast<float>(width);
        page->whiteV = (static_cast<float>(y) + kWhite / 2.0f) / static_cast<float>(height);
    }
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

bool SdlTexturePages::Place(SDL_Surface* picture, Region& out) {
    SDL_Surface* block = Bordered(picture, m_format);
    if (!block) return false;
    Page* page = nullptr;
    int x = 0, y = 0;
    for (const auto& p : m_pages)
        if (p->Take(block->w, block->h, x, y)) {
            page = p.get();
            break;
        }
    // The white square already takes room on a new page, so a block must leave that much free: on
    // a 2048 page the largest is 2044 a side, a picture of 2040.
    if (!page && block->w + kWhite <= m_pageSize && block->h + kWhite <= m_pageSize) {
        page = NewPage(m_pageSize, m_pageSize);
        if (page && !page->Take(block->w, block->h, x, y)) page = nullptr;
    }
    if (!page) {  // larger than a page: a page of its own
        page = NewPage(block->w, block->h);
        if (page) {
            // Set before the upload, which covers the white square at the corner: from here on
            // neither Take nor WhiteIn uses this page.
            page->packs = false;
            x = y = 0;
        }
    }
    if (!page) {
        SDL_FreeSurface(block);
        return false;
    }
    SDL_Rect rect{x, y, block->w, block->h};
    SDL_LockSurface(block);
    SDL_UpdateTexture(page->texture, &rect, block->pixels, block->pitch);
    SDL_UnlockSurface(block);
    out.texture = page->texture;
    // The region starts inside the border, so a 100 x 50 picture fills a 104 x 54 block but is
    // reported as 100 x 50.
    out.x = x + kBorder;
    out.y = y + kBorder;
    out.w = block->w - 2 * kBorder;
    out.h = block->h - 2 * kBorder;
    out.pageWidth = page->width;
    out.pageHeight = page->height;
    SDL_FreeSurface(block);
    return true;
}

bool SdlTexturePages::WhiteIn(const SDL_Texture* texture, float& u, float& v) const {
    for (const auto& p : m_pages)
        if (p->texture == texture && p->packs) {
            u = p->whiteU;
            v = p->whiteV;
            return true;
        }
    return false;
}

SDL_Texture* SdlTexturePages::AnyPage() {
    for (const auto& p : m_pages)
        if (p->packs) return p->texture;
    // Starts small when there is no shared page yet; it packs like the others, so later pictures
    // that fit go into it first.
    Page* page = NewPage(std::min(m_pageSize, 256), std::min(m_pageSize, 256));
    return page ? page->texture : nullptr;
}

}  // namespace eng
