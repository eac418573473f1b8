#pragma once
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

// Pictures packed side by side into a few large textures (pages), so that draws of different
// pictures one after another share a texture and a GPU can take them in one batch. Each picture
// is kept inside a border of its own edge pixels copied outward, so that filtering at its edges
// never reaches a neighbour; every page also holds a small white square for plain fills. A
// picture larger than a page gets a page of its own size. Space is only ever taken: Reset empties
// every page at once.
class SdlTexturePages {
public:
    // A placed picture: its pixels in the page.
    struct Region {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        int pageWidth = 1, pageHeight = 1;
        // The page's texture coordinates of a point given from 0 to 1 over the picture.
        float U(float u) const;
        float V(float v) const;
    };

    SdlTexturePages(SDL_Renderer* renderer, int pageSize);
    ~SdlTexturePages();
    SdlTexturePages(const SdlTexturePages&) = delete;
    SdlTexturePages& operator=(const SdlTexturePages&) = delete;

    // Copies the picture (of any pixel format) into a page; false when no texture could be made.
    bool Place(SDL_Surface* picture, Region& out);
    // The texture coordinates of white in `page`, when it is one of these pages.
    bool WhiteIn(const SDL_Texture* page, float& u, float& v) const;
    // The first page (made now when there is none), for fills drawn before any picture.
    SDL_Texture* AnyPage();
    size_t PageCount() const { return m_pages.size(); }
    // Forgets every page and everything placed in them.
    void Reset();

private:
    struct Page;
    Page* NewPage(int width, int height);

    SDL_Renderer* m_renderer;
    int m_pageSize;
    unsigned m_format;  // SDL's pixel format of the pages
    std::vector<std::unique_ptr<Page>> m_pages;
};

}  // namespace eng
