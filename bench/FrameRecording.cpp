/*
 * Turns a draw list into plain rectangles and stores them as text, one per line. Of flattens the
 * commands in draw order, Write saves them and Read loads them back, with "-" standing for an
 * empty picture name in the file.
 */
#include "FrameRecording.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/host/DrawList.h"
#include "engine/input/Camera.h"

FrameRecording FrameRecording::Of(const eng::DrawList& list, const std::string& assetRoot) {
    FrameRecording out;
    // Clamps before scaling, so a tint outside 0 to 1 still fits a byte; 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (const eng::DrawCommand& cmd : list.Commands()) {
        if (cmd.kind == eng::DrawKind::Text || cmd.vertices.empty()) continue;
        // The box starts inside out, so the first vertex sets all four sides.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const eng::DrawVertex& v : cmd.vertices) {
            // Moves x from a centred origin to the left edge and flips y to run downwards: on a
            // 750 x 1334 canvas, (0, 1334) becomes (375, 0).
            float px = v.position.x + eng::Camera::kCanvasWidth / 2,
                  py = eng::Camera::kCanvasHeight - v.position.y;
            x0 = std::min(x0, px);
            y0 = std::min(y0, py);
            x1 = std::max(x1, px);
            y1 = std::max(y1, py);
        }
        Rect rect;
        rect.picture = cmd.texture;
        if (rect.picture.compare(0, assetRoot.size(), assetRoot) == 0)
            rect.picture.erase(0, assetRoot.size());
        // Drops the slash left after the root: "assets/ui/a.png" under "assets" becomes
        // "ui/a.png".
        while (!rect.picture.empty() && rect.picture.front() == '/')
            rect.picture.erase(0, 1);
        rect.x = x0;
        rect.y = y0;
        rect.w = x1 - x0;
        rect.h = y1 - y0;
        rect.r = byte(cmd.color.r);
        rect.g = byte(cmd.color.g);
        rect.b = byte(cmd.color.b);
        rect.a = byte(cmd.color.a);
        out.rects.push_back(rect);
    }
    return out;
}

bool FrameRecording::Read(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    // Earlier rectangles survive a file that cannot be opened, but a bad line leaves those read
    // before it.
    rects.clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Rect rect;
        if (!(fields >> rect.picture >> rect.x >> rect.y >> rect.w >> rect.h >> rect.r >> rect.g >> rect.b >>
              rect.a)) {
            error = file + ":" + std::to_string(number) + ": expected a path, four numbers and a colour";
            return false;
        }
        // The dash holds the first field's place; with nothing there, >> would read x as the
        // picture.
        if (rect.picture == "-") rect.picture.clear();
        rects.push_back(rect);
    }
    return true;
}

bool FrameRecording::Write(const std::string& file) const {
    std::ofstream out(file);
    out << "# picture x y width height red green blue alpha\n";
    for (const Rect& rect : rects)
        out << (rect.picture.empty() ? "-" : rect.picture) << ' ' << rect.x << ' ' << rect.y << ' ' << rect.w
            << ' ' << rect.h << ' ' << rect.r << ' ' << rect.g << ' ' << rect.b << ' ' << rect.a << '\n';
    return static_cast<bool>(out);
}
