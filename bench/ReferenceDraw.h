#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FrameRecording.h"

// The lower bound a draw of a recorded frame is measured against: each picture rasterised once at
// exactly the size a rectangle draws it (before the timed draw, untimed), then copied unscaled
// with plain SDL: SDL_RenderCopy, or SDL_RenderCopyEx for a turned or mirrored part, the tint set
// only where it changes; fills by SDL_RenderFillRect.
class ReferenceDraw {
public:
    explicit ReferenceDraw(SDL_Renderer* renderer, std::string assetRoot);
    ~ReferenceDraw();
    ReferenceDraw(const ReferenceDraw&) = delete;
    ReferenceDraw& operator=(const ReferenceDraw&) = delete;

    // Rasterises the pictures the recording draws that are not made yet.
    void Prepare(const FrameRecording& recording);
    // Draws the recording (prepared) on the renderer and waits for it.
    void Draw(const FrameRecording& recording);
    size_t Textures() const { return m_count; }

private:
    struct Sized {
        int w = 0, h = 0;
        SDL_Texture* texture = nullptr;
        Uint32 tint = 0xFFFFFFFFu;  // as last set on it
    };
    SDL_Renderer* m_renderer;
    std::string m_assetRoot;
    std::map<std::string, std::vector<Sized>, std::less<>> m_pictures;
    std::vector<Sized*> m_drawn;  // for each rectangle of the prepared recording
    size_t m_count = 0;
};
