#pragma once
#include <string>
#include <vector>

namespace eng {
class DrawList;
}

// The pictures and fills of one drawn frame as plain rectangles, in draw order: what a program
// with nothing but SDL_RenderCopyEx would draw for it. Text is left out. A quad is its part's own
// rectangle at its drawn size, placed by its centre, turned `angle` degrees clockwise about it and
// mirrored top to bottom when `flip`; it shows the part u0..u1, v0..v1 of its picture. Any other
// shape is its upright bounding box over the whole picture. One line a rectangle: the picture's
// path under the asset folder ("-" for a fill), x, y, width and height in output pixels, the
// tint's red, green, blue and alpha from 0 to 255, then angle, flip, u0, v0, u1, v1.
struct FrameRecording {
    struct Rect {
        std::string picture;  // empty for a fill
        float x = 0, y = 0, w = 0, h = 0;
        int r = 255, g = 255, b = 255, a = 255;
        float angle = 0;
        int flip = 0;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    std::vector<Rect> rects;

    // Each drawn command's rectangle at `scale` output pixels a canvas unit, with pictures named
    // relative to `assetRoot`. The rectangles and their pictures' names are filled in again, so
    // that a recording made of every frame allocates nothing once it has seen the pictures.
    void Record(const eng::DrawList& list, const std::string& assetRoot, float scale = 1);
    // False (with `error` naming the file and line) when the file cannot be read.
    bool Read(const std::string& file, std::string& error);
    bool Write(const std::string& file) const;

private:
    size_t m_count = 0;
};
