#pragma once
#include <string>
#include <vector>

namespace eng {
class DrawList;
}

// The pictures and fills of one drawn frame as plain rectangles on a 750 x 1334 output, in draw
// order: what a program with nothing but SDL_RenderCopy would draw for it. Text is left out.
// One line a rectangle: the picture's path under the asset folder ("-" for a fill), then x, y,
// width and height in pixels and the tint's red, green, blue and alpha from 0 to 255.
struct FrameRecording {
    struct Rect {
        std::string picture;  // empty for a fill
        float x = 0, y = 0, w = 0, h = 0;
        int r = 255, g = 255, b = 255, a = 255;
    };
    std::vector<Rect> rects;

    // Each drawn command's bounding box, with pictures named relative to `assetRoot`.
    static FrameRecording Of(const eng::DrawList& list, const std::string& assetRoot);
    // False (with `error` naming the file and line) when the file cannot be read.
    bool Read(const std::string& file, std::string& error);
    bool Write(const std::string& file) const;
};
