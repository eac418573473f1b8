#include "engine/host/sdl/SdlTexturePages.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

namespace {

constexpr int kBorder = SdlTexturePages::kBorder;
constexpr int kWhite = 4;               // the side of the white square
constexpr uint64_t kStaleFrames = 120;  // a picture not drawn for this long gives its space first
// A picture over this share of a page's area gets a texture of its own; over half that where the
// renderer's limit keeps the page smaller than the side asked for, so that the rest of what a
// frame draws still fits one page.
constexpr int64_t kOwnShare = 8, kOwnShareCapped = 16;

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

// A rectangle of a page, in pixels.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool Inside(const Box& o) const {
        return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h;
    }
};

}  // namespace

// A page is packed by its free rectangles: every largest free rectangle of the page (they may
// overlap), a block taken from the one it fits most tightly (the shorter leftover side smallest),
// and every free rectangle it overlaps cut into what lies beside it. A block given back joins the
// free rectangles as it is (with a free neighbour of the same side), and the page works out its largest free
// rectangles again from what it holds the next time a block does not fit.
struct SdlTexturePages::Page {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::vector<Box> free;
    std::vector<Box> pieces;  // scratch of Cut
    bool loose = false;       // blocks were given back since the free rectangles were worked out
    float whiteU = 0, whiteV = 0;
    Box white;

    Page() {
        free.reserve(1024);
        pieces.reserve(64);
    }
    ~Page() {
        if (texture) SDL_DestroyTexture(texture);
    }
    // A place for a w x h block, or false when no free rectangle holds it.
    bool Take(int w, int h, int& x, int& y) {
        const Box* best = nullptr;
        int bestShort = 0, bestLong = 0;
        for (const Box& f : free) {
            if (f.w < w || f.h < h) continue;
            int shortSide = std::min(f.w - w, f.h - h), longSide = std::max(f.w - w, f.h - h);
            if (!best || shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                best = &f;
                bestShort = shortSide;
                bestLong = longSide;
            }
        }
        if (!best) return false;
        x = best->x;
        y = best->y;
        Cut({x, y, w, h});
        return true;
    }
    // Takes the block out of every free rectangle: each one it overlaps leaves the parts beside it,
    // and a part inside another free rectangle goes.
    void Cut(const Box& block) {
        pieces.clear();
        size_t kept = 0;
        for (const Box& f : free) {
            if (!f.Overlaps(block)) {
                free[kept++] = f;
                continue;
            }
            if (block.x > f.x) pieces.push_back({f.x, f.y, block.x - f.x, f.h});
            if (block.x + block.w < f.x + f.w)
                pieces.push_back({block.x + block.w, f.y, f.x + f.w - block.x - block.w, f.h});
            if (block.y > f.y) pieces.push_back({f.x, f.y, f.w, block.y - f.y});
            if (block.y + block.h < f.y + f.h)
                pieces.push_back({f.x, block.y + block.h, f.w, f.y + f.h - block.y - block.h});
        }
        free.resize(kept);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Box& p = pieces[i];
            bool inside = std::any_of(free.begin(), free.begin() + static_cast<ptrdiff_t>(kept),
                                      [&](const Box& f) { return p.Inside(f); });
            for (size_t j = 0; j < pieces.size() && !inside; ++j)
                inside = j != i && p.Inside(pieces[j]) && (!pieces[j].Inside(p) || j < i);
            if (!inside) free.push_back(p);
        }
    }
    // Gives a block's space back: a free rectangle of its own, joined with a free neighbour of
    // the same side it lies against.
    void Give(const Box& block) {
        Box b = block;
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t i = 0; i < free.size(); ++i) {
                const Box& f = free[i];
                bool row = f.y == b.y && f.h == b.h && (f.x + f.w == b.x || b.x + b.w == f.x);
                bool column = f.x == b.x && f.w == b.w && (f.y + f.h == b.y || b.y + b.h == f.y);
                if (!row && !column) continue;
                if (row) b = {std::min(f.x, b.x), b.y, f.w + b.w, b.h};
                if (column) b = {b.x, std::min(f.y, b.y), b.w, f.h + b.h};
                free[i] = free.back();
                free.pop_back();
                joined = true;
                break;
            }
        }
        free.push_back(b);
        loose = true;
    }
    // Works the largest free rectangles out again from the blocks held (`held` calls back with each).
    template <class EachHeld>
    void Repack(EachHeld held) {
        free.assign(1, {0, 0, width, height});
        Cut(white);
        held([this](const Box& b) { Cut(b); });
        loose = false;
    }
};

float SdlTexturePages::Region::U(float u) const {
    return (static_cast<float>(x) + u * static_cast<float>(w)) / static_cast<float>(pageWidth);
}

float SdlTexturePages::Region::V(float v) const {
    return (static_cast<float>(y) + v * static_cast<float>(h)) / static_cast<float>(pageHeight);
}

SdlTexturePages::SdlTexturePages(SDL_Renderer* renderer, int pageSide, int64_t budgetBytes)
    : m_renderer(renderer),
      m_maxSide(std::max(pageSide, 64)),
      m_pageSide(m_maxSide),
      m_budget(budgetBytes),
      m_format(PageFormat(renderer)) {}

SdlTexturePages::~SdlTexturePages() {
    Reset();
}

void SdlTexturePages::Resize(int side, int64_t budgetBytes) {
    m_pageSide = std::clamp(side, 64, m_maxSide);
    m_ownShare = side > m_pageSide ? kOwnShareCapped : kOwnShare;
    m_budget = budgetBytes;
}

void SdlTexturePages::Reset() {
    for (Slot& slot : m_slots)
        if (slot.own) SDL_DestroyTexture(slot.own);
    m_slots.clear();
    m_freeSlots.clear();
    m_pages.clear();
    m_bytes = 0;
}

size_t SdlTexturePages::PageCount() const {
    size_t own = 0;
    for (const Slot& slot : m_slots)
        own += slot.live && slot.own;
    return m_pages.size() + own;
}

SdlTexturePages::Page* SdlTexturePages::NewPage(int width, int height) {
    auto page = std::make_unique<Page>();
    page->texture = SDL_CreateTexture(m_renderer, m_format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!page->texture) return nullptr;
    SDL_SetTextureBlendMode(page->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page->texture, SDL_ScaleModeLinear);
    page->width = width;
    page->height = height;
    page->free.assign(1, {0, 0, width, height});
    int x = 0, y = 0;
    if (page->Take(kWhite, kWhite, x, y)) {  // taken for good: never given back
        page->white = {x, y, kWhite, kWhite};
        std::vector<Uint32> white(static_cast<size_t>(kWhite) * kWhite, 0xFFFFFFFFu);
        SDL_Rect rect{x, y, kWhite, kWhite};
        SDL_UpdateTexture(page->texture, &rect, white.data(), kWhite * 4);
        page->whiteU = (static_cast<float>(x) + kWhite / 2.0f) / static_cast<float>(width);
        page->whiteV = (static_cast<float>(y) + kWhite / 2.0f) / static_cast<float>(height);
    }
    m_bytes += int64_t{width} * height * 4;
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

int SdlTexturePages::NewSlot() {
    if (!m_freeSlots.empty()) {
        int slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return slot;
    }
    m_slots.emplace_back();
    m_freeSlots.reserve(m_slots.capacity());  // so that giving a slot back allocates nothing
    return static_cast<int>(m_slots.size()) - 1;
}

void SdlTexturePages::Release(int index) {
    Slot& slot = m_slots[static_cast<size_t>(index)];
    if (!slot.live) return;
    if (slot.own) {
        SDL_DestroyTexture(slot.own);
        slot.own = nullptr;
        m_bytes -= int64_t{slot.w} * slot.h * 4;
    } else {
        m_pages[static_cast<size_t>(slot.page)]->Give({slot.x, slot.y, slot.w, slot.h});
    }
    slot.live = false;
    ++slot.generation;
    m_freeSlots.push_back(index);
}

bool SdlTexturePages::TakeIn(size_t index, int w, int h, int& x, int& y) {
    Page& page = *m_pages[index];
    if (page.Take(w, h, x, y)) return true;
    if (!page.loose) return false;
    // Space given back may join its neighbours into room for the block.
    page.Repack([&](auto cut) {
        for (const Slot& s : m_slots)
            if (s.live && !s.own && s.page == static_cast<int>(index)) cut({s.x, s.y, s.w, s.h});
    });
    return page.Take(w, h, x, y);
}

bool SdlTexturePages::Fit(int w, int h, int& page, int& x, int& y) {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (TakeIn(i, w, h, x, y)) {
            page = static_cast<int>(i);
            return true;
        }
    return false;
}

template <class Done>
bool SdlTexturePages::FreeOldest(Done done, uint64_t notDrawnFor) {
    m_byAge.clear();
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].live && m_slots[i].lastUsed + notDrawnFor <= m_frame)
            m_byAge.push_back(static_cast<int>(i));
    std::sort(m_byAge.begin(), m_byAge.end(), [this](int a, int b) {
        return m_slots[static_cast<size_t>(a)].lastUsed < m_slots[static_cast<size_t>(b)].lastUsed;
    });
    for (int index : m_byAge) {
        int from = m_slots[static_cast<size_t>(index)].page;
        Release(index);
        ++m_freedCount;
        if (done(from)) return true;
    }
    return false;
}

bool SdlTexturePages::MakeRoom(int w, int h, int& page, int& x, int& y) {
    const int64_t pageBytes = int64_t{m_pageSide} * m_pageSide * 4;
    return FreeOldest([&](int from) {
        if (from >= 0 && TakeIn(static_cast<size_t>(from), w, h, x, y)) {
            page = from;
            return true;
        }
        if (from < 0 && m_bytes + pageBytes <= m_budget && NewPage(m_pageSide, m_pageSide) &&
            m_pages.back()->Take(w, h, x, y)) {
            page = static_cast<int>(m_pages.size()) - 1;
            return true;
        }
        return false;
    });
}

bool SdlTexturePages::Place(SDL_Surface* picture, Region& out) {
    SDL_Surface* block = Bordered(picture, m_format);
    if (!block) return false;
    const int64_t blockPixels = int64_t{block->w} * block->h;
    const int64_t pageBytes = int64_t{m_pageSide} * m_pageSide * 4;
    int index = NewSlot();
    Slot slot;
    slot.generation = m_slots[static_cast<size_t>(index)].generation;
    slot.w = block->w;
    slot.h = block->h;
    SDL_Texture* texture = nullptr;
    int pageWidth = block->w, pageHeight = block->h;
    if (blockPixels * m_ownShare > int64_t{m_pageSide} * m_pageSide || block->w > m_pageSide ||
        block->h > m_pageSide) {
        // Too large to share a page well: a texture of its own, room made for it in the budget.
        if (m_bytes + blockPixels * 4 > m_budget)
            FreeOldest([&](int) { return m_bytes + blockPixels * 4 <= m_budget; });
        texture = SDL_CreateTexture(m_renderer, m_format, SDL_TEXTUREACCESS_STATIC, block->w, block->h);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            slot.own = texture;
            m_bytes += blockPixels * 4;
        }
    } else {
        int page = -1;
        bool placed = Fit(block->w, block->h, page, slot.x, slot.y);
        // Pictures not drawn for a while give their space before a new page is made, so that what
        // is drawn stays in as few pages as it can.
        if (!placed)
            placed = FreeOldest(
                [&](int from) {
                    if (from < 0 || !TakeIn(static_cast<size_t>(from), block->w, block->h, slot.x, slot.y))
                        return false;
                    page = from;
                    return true;
                },
                kStaleFrames);
        if (!placed && (m_pages.empty() || m_bytes + pageBytes <= m_budget) &&
            NewPage(m_pageSide, m_pageSide))
            placed = Fit(block->w, block->h, page, slot.x, slot.y);
        if (!placed) placed = MakeRoom(block->w, block->h, page, slot.x, slot.y);
        // What one frame draws may need more than the budget: it goes over rather than leave it out.
        if (!placed && NewPage(m_pageSide, m_pageSide))
            placed = m_pages.back()->Take(block->w, block->h, slot.x, slot.y) &&
                     ((page = static_cast<int>(m_pages.size()) - 1), true);
        if (placed) {
            slot.page = page;
            const Page& p = *m_pages[static_cast<size_t>(page)];
            texture = p.texture;
            pageWidth = p.width;
            pageHeight = p.height;
        }
    }
    if (!texture) {
        m_freeSlots.push_back(index);
        SDL_FreeSurface(block);
        return false;
    }
    SDL_Rect rect{slot.x, slot.y, block->w, block->h};
    SDL_LockSurface(block);
    SDL_UpdateTexture(texture, &rect, block->pixels, block->pitch);
    SDL_UnlockSurface(block);
    slot.live = true;
    slot.lastUsed = m_frame;
    m_slots[static_cast<size_t>(index)] = slot;
    out.texture = texture;
    out.x = slot.x + kBorder;
    out.y = slot.y + kBorder;
    out.w = block->w - 2 * kBorder;
    out.h = block->h - 2 * kBorder;
    out.pageWidth = pageWidth;
    out.pageHeight = pageHeight;
    out.slot = index;
    out.generation = slot.generation;
    SDL_FreeSurface(block);
    return true;
}

bool SdlTexturePages::Holds(const Region& region) const {
    if (region.slot < 0 || static_cast<size_t>(region.slot) >= m_slots.size()) return false;
    const Slot& slot = m_slots[static_cast<size_t>(region.slot)];
    return slot.live && slot.generation == region.generation;
}

void SdlTexturePages::Touch(const Region& region) {
    if (Holds(region)) m_slots[static_cast<size_t>(region.slot)].lastUsed = m_frame;
}

void SdlTexturePages::Free(Region& region) {
    if (Holds(region)) Release(region.slot);
    region.slot = -1;
}

bool SdlTexturePages::WhiteIn(const SDL_Texture* texture, float& u, float& v) const {
    for (const auto& p : m_pages)
        if (p->texture == texture) {
            u = p->whiteU;
            v = p->whiteV;
            return true;
        }
    return false;
}

SDL_Texture* SdlTexturePages::AnyPage() {
    if (!m_pages.empty()) return m_pages.front()->texture;
    Page* page = NewPage(m_pageSide, m_pageSide);
    return page ? page->texture : nullptr;
}

}  // namespace eng
