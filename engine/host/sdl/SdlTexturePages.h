#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

// Pictures packed side by side into a few large textures (pages), so that draws of different
// pictures one after another share a texture and a GPU can take them in one batch. Each picture
// is kept inside a border of its own edge pixels copied outward, so that filtering at its edges
// never reaches a neighbour; every page also holds a small white square for plain fills.
//
// A page is packed by its free rectangles, so that pictures of any size fill it closely and the
// space of a picture no longer drawn can be given to another: when no page has room, the pictures
// not drawn for two seconds are freed, oldest first, until the new one fits; failing that a new
// page is made, and when that would go over the budget, pictures drawn longest ago (never those of
// the current frame) are freed. A picture too large to share a page well (over an eighth of one,
// a sixteenth where the renderer's limit keeps pages smaller than asked) gets a texture of its
// own, counted in the same budget. Whoever holds a region asks Holds before drawing it and places
// the picture again when it was freed.
class SdlTexturePages {
public:
    // A placed picture: its pixels in the page.
    struct Region {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        int pageWidth = 1, pageHeight = 1;
        int slot = -1;            // its record in the pages
        uint32_t generation = 0;  // that record's use when it was placed
        // The page's texture coordinates of a point given from 0 to 1 over the picture.
        float U(float u) const;
        float V(float v) const;
    };

    // Pages of `pageSide` square (the renderer's limit at most), all of them and the pictures of
    // their own within `budgetBytes` while what is drawn allows it.
    SdlTexturePages(SDL_Renderer* renderer, int pageSide, int64_t budgetBytes = int64_t{48} << 20);
    ~SdlTexturePages();
    SdlTexturePages(const SdlTexturePages&) = delete;
    SdlTexturePages& operator=(const SdlTexturePages&) = delete;

    // Pages made from now on are `side` square (within the renderer's limit); the budget too.
    void Resize(int side, int64_t budgetBytes);
    int PageSide() const { return m_pageSide; }
    // The largest side a picture may have: the renderer's limit less the border round it.
    int LargestPicture() const { return m_maxSide - 2 * kBorder; }
    static constexpr int kBorder = 2;  // edge pixels copied outward round each picture
    int64_t Budget() const { return m_budget; }

    // Copies the picture (of any pixel format) into a page; false when no texture could be made.
    bool Place(SDL_Surface* picture, Region& out);
    // The region still holds its picture (it was not freed to make room).
    bool Holds(const Region& region) const;
    // The region is drawn in this frame: it is kept over those drawn longer ago.
    void Touch(const Region& region);
    // Gives the region's space back (a region no longer held is left alone).
    void Free(Region& region);
    // A new frame begins: what is drawn from now on is this frame's.
    void NewFrame() { ++m_frame; }

    // The texture coordinates of white in `page`, when it is one of these pages.
    bool WhiteIn(const SDL_Texture* page, float& u, float& v) const;
    // The first page (made now when there is none), for fills drawn before any picture.
    SDL_Texture* AnyPage();
    size_t PageCount() const;
    // The bytes of every page and every picture of its own.
    int64_t Bytes() const { return m_bytes; }
    // Pictures freed to make room since the pages were made.
    int64_t Freed() const { return m_freedCount; }
    // Forgets every page and everything placed in them.
    void Reset();

private:
    struct Page;
    struct Slot {
        int page = -1;  // index in m_pages; -1 for a picture of its own
        SDL_Texture* own = nullptr;
        int x = 0, y = 0, w = 0, h = 0;  // the block with its border
        uint64_t lastUsed = 0;
        uint32_t generation = 0;
        bool live = false;
    };
    Page* NewPage(int width, int height);
    // A place for the block in the page, its free space worked out again when some was given back.
    bool TakeIn(size_t page, int w, int h, int& x, int& y);
    // A place for the block in a page, without freeing anything.
    bool Fit(int w, int h, int& page, int& x, int& y);
    // Frees the least recently drawn regions until the block fits or would fit a new page.
    bool MakeRoom(int w, int h, int& page, int& x, int& y);
    // Frees regions not drawn for `notDrawnFor` frames (1: not in this frame), the least recently
    // drawn first, until `done` (given the page freed in, -1 for a picture of its own) says so;
    // false when they ran out first.
    template <class Done>
    bool FreeOldest(Done done, uint64_t notDrawnFor = 1);
    void Release(int slot);
    int NewSlot();

    SDL_Renderer* m_renderer;
    int m_maxSide;
    int m_pageSide;
    int64_t m_budget;
    int64_t m_ownShare = 8;  // a picture over this share of a page gets a texture of its own
    unsigned m_format;       // SDL's pixel format of the pages
    std::vector<std::unique_ptr<Page>> m_pages;
    std::vector<Slot> m_slots;
    std::vector<int> m_freeSlots;
    std::vector<int> m_byAge;  // scratch of MakeRoom
    int64_t m_bytes = 0;
    int64_t m_freedCount = 0;
    uint64_t m_frame = 1;
};

}  // namespace eng
