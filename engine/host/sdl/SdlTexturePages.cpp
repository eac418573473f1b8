#include "engine/host/sdl/SdlTexturePages.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

namespace {

constexpr int kBorder = 2;  // edge pixels copied outward round each picture
constexpr int kWhite = 4;   // the side of the white square
constexpr uint64_t kStaleFrames = 120;
constexpr int64_t kOwnShare = 8;
// A picture taller than this share of a page gets a texture of its own too: its shelf would be as
// tall, and shelves that tall are filled poorly.
constexpr int kTallShare = 4;  // a picture over this share of a page gets a texture of its own  // a
                               // picture not drawn for this long gives its space first

// The renderer's own format with alpha, so that its copies take their fastest path.
Uint32 PageFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            Uint32 f = info.texture_formats[i];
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

// Shelves come in a few heights, each half as tall again as the one before (8, 12, 16, 24, 32,
// 48...), so that pictures of about one height share a shelf and none wastes more than a third
// of its shelf's height.
int ShelfHeight(int h) {
    for (int size = 8;; size *= 2) {
        if (h <= size) return size;
        if (h <= size / 2 * 3) return size / 2 * 3;
    }
}

struct SdlTexturePages::Page {
    // A row of blocks of at most its height; `free` holds the spans along it not taken, in order.
    struct Shelf {
        int y = 0, h = 0;
        std::vector<std::pair<int, int>> free;  // x and width
        int used = 0;
    };
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int top = 0;  // where the next shelf starts
    std::vector<Shelf> shelves;
    float whiteU = 0, whiteV = 0;

    ~Page() {
        if (texture) SDL_DestroyTexture(texture);
    }
    // A place for a w x h block in the shelf, or false when none of its spans is wide enough.
    static bool TakeFrom(Shelf& shelf, int w, int& x) {
        for (size_t i = 0; i < shelf.free.size(); ++i) {
            auto& [at, width] = shelf.free[i];
            if (width < w) continue;
            x = at;
            at += w;
            width -= w;
            if (width == 0) shelf.free.erase(shelf.free.begin() + static_cast<ptrdiff_t>(i));
            ++shelf.used;
            return true;
        }
        return false;
    }
    // A place for a w x h block: the shelf that wastes least height, else a new shelf, else any
    // shelf tall enough with room along it.
    bool Take(int w, int h, int& shelfIndex, int& x, int& y) {
        if (w > width || h > height) return false;
        auto best = [&](int slack) {
            int found = -1;
            for (size_t i = 0; i < shelves.size(); ++i) {
                const Shelf& s = shelves[i];
                if (s.h < h || s.h - h > slack) continue;
                bool room =
                    std::any_of(s.free.begin(), s.free.end(), [w](const auto& f) { return f.second >= w; });
                if (room && (found < 0 || s.h < shelves[static_cast<size_t>(found)].h))
                    found = static_cast<int>(i);
            }
            return found;
        };
        int rounded = std::min(ShelfHeight(h), height);
        int chosen = best(rounded - h);
        if (chosen < 0 && top + rounded <= height) {
            shelves.push_back({top, rounded, {{0, width}}, 0});
            top += rounded;
            chosen = static_cast<int>(shelves.size()) - 1;
        }
        if (chosen < 0) chosen = best(height);
        if (chosen < 0 || !TakeFrom(shelves[static_cast<size_t>(chosen)], w, x)) return false;
        shelfIndex = chosen;
        y = shelves[static_cast<size_t>(chosen)].y;
        return true;
    }
    // Gives a block's span back, joined to its free neighbours; shelves left empty at the end go.
    void Give(int shelfIndex, int x, int w) {
        Shelf& s = shelves[static_cast<size_t>(shelfIndex)];
        auto at = std::lower_bound(s.free.begin(), s.free.end(), std::pair<int, int>{x, 0});
        at = s.free.insert(at, {x, w});
        if (auto next = at + 1; next != s.free.end() && at->first + at->second == next->first) {
            at->second += next->second;
            s.free.erase(next);
        }
        if (at != s.free.begin()) {
            auto before = at - 1;
            if (before->first + before->second == at->first) {
                before->second += at->second;
                s.free.erase(at);
            }
        }
        if (--s.used > 0) return;
        s.free.assign(1, {0, width});
        // An empty shelf joins the empty shelves next to it, so that a taller picture finds room
        // where small ones were (the shelf joined keeps its place in the list, with no height).
        auto index = static_cast<size_t>(shelfIndex);
        for (size_t next = index + 1; next < shelves.size() && shelves[next].used == 0; ++next) {
            s.h += shelves[next].h;
            shelves[next].h = 0;
            shelves[next].free.clear();
        }
        for (size_t before = index; before > 0 && shelves[before - 1].used == 0; --before) {
            Shelf& above = shelves[before - 1];
            if (above.h == 0) continue;
            above.h += shelves[index].h;
            shelves[index].h = 0;
            shelves[index].free.clear();
            break;
        }
        while (!shelves.empty() && shelves.back().used == 0) {
            if (shelves.back().h > 0) top = shelves.back().y;
            shelves.pop_back();
        }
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
    int shelf = 0, x = 0, y = 0;
    if (page->Take(kWhite, kWhite, shelf, x, y)) {  // taken for good: its shelf is never given back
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
        m_pages[static_cast<size_t>(slot.page)]->Give(slot.shelf, slot.x, slot.w);
    }
    slot.live = false;
    ++slot.generation;
    m_freeSlots.push_back(index);
}

bool SdlTexturePages::Fit(int w, int h, int& page, int& shelf, int& x, int& y) {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->Take(w, h, shelf, x, y)) {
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

bool SdlTexturePages::MakeRoom(int w, int h, int& page, int& shelf, int& x, int& y) {
    const int64_t pageBytes = int64_t{m_pageSide} * m_pageSide * 4;
    return FreeOldest([&](int from) {
        if (from >= 0 && m_pages[static_cast<size_t>(from)]->Take(w, h, shelf, x, y)) {
            page = from;
            return true;
        }
        if (from < 0 && m_bytes + pageBytes <= m_budget && NewPage(m_pageSide, m_pageSide) &&
            m_pages.back()->Take(w, h, shelf, x, y)) {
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
    if (blockPixels * kOwnShare > int64_t{m_pageSide} * m_pageSide || block->w > m_pageSide ||
        block->h * kTallShare > m_pageSide) {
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
        bool placed = Fit(block->w, block->h, page, slot.shelf, slot.x, slot.y);
        // Pictures not drawn for a while give their space before a new page is made, so that what
        // is drawn stays in as few pages as it can.
        if (!placed)
            placed = FreeOldest(
                [&](int from) {
                    if (from < 0 || !m_pages[static_cast<size_t>(from)]->Take(block->w, block->h, slot.shelf,
                                                                              slot.x, slot.y))
                        return false;
                    page = from;
                    return true;
                },
                kStaleFrames);
        if (!placed && (m_pages.empty() || m_bytes + pageBytes <= m_budget) &&
            NewPage(m_pageSide, m_pageSide))
            placed = Fit(block->w, block->h, page, slot.shelf, slot.x, slot.y);
        if (!placed) placed = MakeRoom(block->w, block->h, page, slot.shelf, slot.x, slot.y);
        // What one frame draws may need more than the budget: it goes over rather than leave it out.
        if (!placed && NewPage(m_pageSide, m_pageSide))
            placed = m_pages.back()->Take(block->w, block->h, slot.shelf, slot.x, slot.y) &&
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
