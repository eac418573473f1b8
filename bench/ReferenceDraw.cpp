/*
 * Draws a recorded frame from textures already rasterised at their drawn size. Prepare finds or
 * makes a texture for each picture and size, and leaves in m_drawn one pointer for each rectangle;
 * Draw then walks the rectangles and those pointers side by side. Prepare therefore has to run
 * first, with the same recording unchanged in between. Textures stay in m_pictures from frame to
 * frame, together with the tint last set on them, until the object is destroyed.
 */
#include "ReferenceDraw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The whole picture's size for a rectangle showing the part u0..u1, v0..v1 of it.
void WholeSize(const FrameRecording::Rect& rect, int& w, int& h) {
    // A part 50.4 pixels wide showing u 0.25 to 0.75 needs a picture of 50.4 / 0.5 = 100.8, so 101
    // pixels. The lower bounds keep a vanishing part from dividing by zero and the picture at
    // least one pixel wide.
    w = std::max(1, static_cast<int>(std::lround(rect.w / std::max(rect.u1 - rect.u0, 1e-3f))));
    h = std::max(1, static_cast<int>(std::lround(rect.h / std::max(rect.v1 - rect.v0, 1e-3f))));
}

}  // namespace

ReferenceDraw::ReferenceDraw(SDL_Renderer* renderer, std::string assetRoot)
    : m_renderer(renderer), m_assetRoot(std::move(assetRoot)) {}

// The textures belong to this object but the renderer does not: SDL frees a renderer's textures
// along with it, so this object has to go first.
ReferenceDraw::~ReferenceDraw() {
    for (auto& [picture, sizes] : m_pictures)
        for (Sized& sized : sizes)
            if (sized.texture) SDL_DestroyTexture(sized.texture);
}

void ReferenceDraw::Prepare(const FrameRecording& recording) {
    m_drawn.resize(recording.rects.size());
    for (size_t i = 0; i < recording.rects.size(); ++i) {
        const FrameRecording::Rect& rect = recording.rects[i];
        // resize keeps the last frame's pointers, so each slot is cleared; a fill would otherwise
        // be drawn as the picture that had its place.
        m_drawn[i] = nullptr;
        if (rect.picture.empty()) continue;
        int w = 0, h = 0;
        WholeSize(rect, w, h);
        auto it = m_pictures.find(std::string_view(rect.picture));
        if (it == m_pictures.end()) it = m_pictures.emplace(rect.picture, std::vector<Sized>{}).first;
        // Sizes must match to the pixel: a picture growing from 100 to 101 pixels gets a second
        // texture beside the first.
        auto sized = std::find_if(it->second.begin(), it->second.end(),
                                  [w, h](const Sized& s) { return s.w == w && s.h == h; });
        if (sized == it->second.end()) {
            Sized made{w, h, nullptr};
            std::string path = m_assetRoot + "/" + rect.picture;
            if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
                SDL_Surface* picture = IMG_LoadSizedSVG_RW(rw, w, h);
                // The SVG loader leaves the stream open, so it is closed here whether or not
                // loading worked.
                SDL_RWclose(rw);
                if (picture) {
                    made.texture = SDL_CreateTextureFromSurface(m_renderer, picture);
                    if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
                    SDL_FreeSurface(picture);
                }
            }
            ++m_count;
            // Stored even when the texture is null, so that a picture that failed is not loaded
            // again at every frame.
            it->second.push_back(made);
        }
    }
    // Pointers into the vectors are taken once none of them grows any more.
    for (size_t i = 0; i < recording.rects.size(); ++i) {
        const FrameRecording::Rect& rect = recording.rects[i];
        if (rect.picture.empty()) continue;
        int w = 0, h = 0;
        WholeSize(rect, w, h);
        auto& sizes = m_pictures.find(std::string_view(rect.picture))->second;
        // The first pass stored an entry for this same size, so the search finds one.
        m_drawn[i] = &*std::find_if(sizes.begin(), sizes.end(),
                                    [w, h](const Sized& s) { return s.w == w && s.h == h; });
    }
}

void ReferenceDraw::Draw(const FrameRecording& recording) {
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // Matches the black just set for clearing. From here on it follows the renderer's draw colour,
    // so that fills of one colour in a row set it once.
    Uint32 fill = 0xFF000000u;
    for (size_t i = 0; i < recording.rects.size(); ++i) {
        const FrameRecording::Rect& rect = recording.rects[i];
        Uint32 tint = static_cast<Uint32>(rect.a) << 24 | static_cast<Uint32>(rect.r) << 16 |
                      static_cast<Uint32>(rect.g) << 8 | static_cast<Uint32>(rect.b);
        Sized* sized = m_drawn[i];
        if (!sized) {
            if (!rect.picture.empty()) continue;  // a picture that could not be made
            if (tint != fill) {
                SDL_SetRenderDrawColor(m_renderer, static_cast<Uint8>(rect.r), static_cast<Uint8>(rect.g),
                                       static_cast<Uint8>(rect.b), static_cast<Uint8>(rect.a));
                fill = tint;
            }
            SDL_Rect dst{static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
                         static_cast<int>(std::lround(rect.w)), static_cast<int>(std::lround(rect.h))};
            SDL_RenderFillRect(m_renderer, &dst);
            continue;
        }
        // A picture that could not be loaded has an entry without a texture.
        if (!sized->texture) continue;
        // A new texture starts untinted, which is the all-ones value a Sized begins with, so an
        // opaque white tint needs no call.
        if (tint != sized->tint) {
            SDL_SetTextureColorMod(sized->texture, static_cast<Uint8>(rect.r), static_cast<Uint8>(rect.g),
                                   static_cast<Uint8>(rect.b));
            SDL_SetTextureAlphaMod(sized->texture, static_cast<Uint8>(rect.a));
            sized->tint = tint;
        }
        // Both edges are rounded and then subtracted. For the 101-pixel picture above, u 0.25 to
        // 0.75 gives edges 25 and 76, so 51 pixels are copied; centred on a rectangle at x = 10,
        // they start at 10 + (50.4 - 51) / 2 = 9.7, so at pixel 10.
        SDL_Rect src{static_cast<int>(std::lround(rect.u0 * static_cast<float>(sized->w))),
                     static_cast<int>(std::lround(rect.v0 * static_cast<float>(sized->h))), 0, 0};
        src.w = std::max(1, static_cast<int>(std::lround(rect.u1 * static_cast<float>(sized->w))) - src.x);
        src.h = std::max(1, static_cast<int>(std::lround(rect.v1 * static_cast<float>(sized->h))) - src.y);
        // Unscaled: the copy is exactly the source's size, on whole pixels.
        SDL_Rect dst{static_cast<int>(std::lround(rect.x + (rect.w - static_cast<float>(src.w)) / 2)),
                     static_cast<int>(std::lround(rect.y + (rect.h - static_cast<float>(src.h)) / 2)), src.w,
                     src.h};
        // The null centre below turns the copy about its own middle, the point it was centred on.
        if (std::abs(rect.angle) < 1e-3f && rect.flip == 0)
            SDL_RenderCopy(m_renderer, sized->texture, &src, &dst);
        else
            SDL_RenderCopyEx(m_renderer, sized->texture, &src, &dst, rect.angle, nullptr,
                             static_cast<SDL_RendererFlip>(rect.flip));
    }
    // SDL may queue draw calls; flushing runs them here, inside the time a caller measures around
    // Draw.
    SDL_RenderFlush(m_renderer);
}
