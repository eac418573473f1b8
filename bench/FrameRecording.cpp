/*
 * Turns a draw list into plain rectangles in output pixels, and moves such rectangles to and from
 * a text file. Record passes four-cornered commands to AsTurnedRect, which recovers size, turn and
 * mirroring from how the corners' positions follow their texture coordinates; whatever it refuses
 * becomes an upright bounding box. Rectangles already in rects are overwritten in place, so every
 * field has to be set on both ways through. Write and Read share one field order, so a change to
 * one needs the same change in the other.
 */
#include "FrameRecording.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/base/Math.h"
#include "engine/host/DrawList.h"
#include "engine/input/Camera.h"

namespace {

struct Corner {
    float x, y, u, v;
};

// A quad whose corners are the corners of a rectangle of its picture, each on a different one:
// its centre, its own size, its turn and whether it is mirrored.
bool AsTurnedRect(const Corner (&c)[4], FrameRecording::Rect& rect) {
    float u0 = c[0].u, u1 = u0, v0 = c[0].v, v1 = v0;
    for (const Corner& p : c) {
        u0 = std::min(u0, p.u);
        u1 = std::max(u1, p.u);
        v0 = std::min(v0, p.v);
        v1 = std::max(v1, p.v);
    }
    // Corners that all share one u or one v give no picture axis to measure along.
    if (u1 - u0 < 1e-6f || v1 - v0 < 1e-6f) return false;
    // Solves position = a * u + b * v from the two edges leaving corner 0: a is the pixels moved
    // per unit of u, b per unit of v. A det near zero means these three corners lie in line in the
    // picture.
    float t1x = c[1].u - c[0].u, t1y = c[1].v - c[0].v, t2x = c[2].u - c[0].u, t2y = c[2].v - c[0].v;
    float det = t1x * t2y - t2x * t1y;
    if (std::abs(det) < 1e-9f) return false;
    float p1x = c[1].x - c[0].x, p1y = c[1].y - c[0].y, p2x = c[2].x - c[0].x, p2y = c[2].y - c[0].y;
    float ax = (p1x * t2y - p2x * t1y) / det, ay = (p1y * t2y - p2y * t1y) / det;
    float bx = (p2x * t1x - p1x * t2x) / det, by = (p2y * t1x - p1y * t2x) / det;
    float lu = std::hypot(ax, ay), lv = std::hypot(bx, by);
    // A turned rectangle keeps a and b at right angles; a cosine beyond 0.001 between them is a
    // sheared quad.
    if (lu <= 0 || lv <= 0 || std::abs(ax * bx + ay * by) > 1e-3f * lu * lv) return false;
    float cx = 0, cy = 0;
    for (const Corner& p : c) {
        cx += p.x / 4;
        cy += p.y / 4;
    }
    // a and b span the whole picture, so the part takes its share: 50 pixels across u 0.25 to 0.75
    // give lu = 100 and w = 100 * 0.5 = 50.
    rect.w = lu * (u1 - u0);
    rect.h = lv * (v1 - v0);
    rect.x = cx - rect.w / 2;
    rect.y = cy - rect.h / 2;
    rect.angle = std::atan2(ay, ax) * eng::kRadToDeg;
    // With y downwards an unmirrored quad has a positive cross product. A left-right mirror, a =
    // (-1, 0) and b = (0, 1), gives -1: it is stored as a half turn plus a top-to-bottom flip,
    // which looks the same.
    rect.flip = ax * by - ay * bx < 0 ? 2 : 0;  // SDL_FLIP_VERTICAL
    rect.u0 = u0;
    rect.v0 = v0;
    rect.u1 = u1;
    rect.v1 = v1;
    return true;
}

}  // namespace

void FrameRecording::Record(const eng::DrawList& list, const std::string& assetRoot, float scale) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    m_count = 0;
    for (const eng::DrawCommand& cmd : list.Commands()) {
        // A command without vertices would leave the bounding box at its starting values of 1e30
        // and -1e30.
        if (cmd.kind == eng::DrawKind::Text || cmd.vertices.empty()) continue;
        if (m_count == rects.size()) rects.emplace_back();
        Rect& rect = rects[m_count++];
        // Canvas x is measured from the middle and y upwards; output pixels start at the top left
        // with y downwards.
        auto pixel = [scale](const eng::DrawVertex& v) {
            return Corner{(v.position.x + eng::Camera::kCanvasWidth / 2) * scale,
                          (eng::Camera::kCanvasHeight - v.position.y) * scale, v.uv.x, v.uv.y};
        };
        bool turned = false;
        if (cmd.vertices.size() == 4) {
            Corner c[4] = {pixel(cmd.vertices[0]), pixel(cmd.vertices[1]), pixel(cmd.vertices[2]),
                           pixel(cmd.vertices[3])};
            // rect is written only on success, so after a refusal it may still hold an earlier
            // frame's values, and the branch below sets them all.
            turned = AsTurnedRect(c, rect);
        }
        if (!turned) {
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const eng::DrawVertex& v : cmd.vertices) {
                Corner p = pixel(v);
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            rect.x = x0;
            rect.y = y0;
            rect.w = x1 - x0;
            rect.h = y1 - y0;
            rect.angle = 0;
            rect.flip = 0;
            rect.u0 = rect.v0 = 0;
            rect.u1 = rect.v1 = 1;
        }
        std::string_view picture = cmd.texture;
        // With the root "/a/assets", "/a/assets/ui/x.svg" becomes "ui/x.svg".
        if (picture.substr(0, assetRoot.size()) == assetRoot) picture.remove_prefix(assetRoot.size());
        while (!picture.empty() && picture.front() == '/')
            picture.remove_prefix(1);
        rect.picture.assign(picture);
        rect.r = byte(cmd.color.r);
        rect.g = byte(cmd.color.g);
        rect.b = byte(cmd.color.b);
        rect.a = byte(cmd.color.a);
    }
    // Drops what a longer earlier frame left behind.
    rects.resize(m_count);
}

bool FrameRecording::Read(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    // Cleared only once the file is open: a failed open keeps the old rectangles, a bad line
    // leaves those read before it.
    rects.clear();
    std::string line;
    // Skipped lines are counted too, so that the error names the line an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Rect rect;
        if (!(fields >> rect.picture >> rect.x >> rect.y >> rect.w >> rect.h >> rect.r >> rect.g >> rect.b >>
              rect.a >> rect.angle >> rect.flip >> rect.u0 >> rect.v0 >> rect.u1 >> rect.v1)) {
            error =
                file + ":" + std::to_string(number) +
                ": expected a path, four numbers, a colour, an angle, a flip and four texture coordinates";
            return false;
        }
        if (rect.picture == "-") rect.picture.clear();
        rects.push_back(rect);
    }
    m_count = rects.size();
    return true;
}

bool FrameRecording::Write(const std::string& file) const {
    std::ofstream out(file);
    out << "# picture x y width height red green blue alpha angle flip u0 v0 u1 v1\n";
    // An empty name would shift the later fields on reading, hence the dash. Numbers keep the
    // stream's six significant digits: 1234.567 is written as 1234.57.
    for (const Rect& rect : rects)
        out << (rect.picture.empty() ? "-" : rect.picture) << ' ' << rect.x << ' ' << rect.y << ' ' << rect.w
            << ' ' << rect.h << ' ' << rect.r << ' ' << rect.g << ' ' << rect.b << ' ' << rect.a << ' '
            << rect.angle << ' ' << rect.flip << ' ' << rect.u0 << ' ' << rect.v0 << ' ' << rect.u1 << ' '
            << rect.v1 << '\n';
    return static_cast<bool>(out);
}
