// rigpreview: draws contact sheets of rig animations over the battlefield grass, without a window.
//
//   rigpreview RIG.json ANIM OUT.png [frames]    frames of one animation ("1"), several ("1,2"), every one
//                                                ("all", one row each) or the setup pose ("-")
//   rigpreview --lineup OUT.png RIG.json...      the rigs side by side in the first frame of their "1"
//   rigpreview --svg OUT.png FILE.svg...         plain SVG pictures side by side (the card atlas)
//
// Options anywhere: --scale=S draws S pixels per canvas unit (default 1, the game's own size);
// --box outlines each figure's size box and marks its origin.
//
// The part sprites are read as the game reads them, through SDL2_image's SVG loader, from
// <assets>/atlases/<atlas>/<sprite>.svg, where <assets> is the folder above the rig's own folder.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/RigData.h"
#include "engine/anim/RigPose.h"

namespace {

constexpr SDL_Color kGrass{0x7f, 0xa3, 0x5a, 255};
constexpr SDL_Color kGrassDark{0x5f, 0x84, 0x43, 255};
// Pixels of the finished sheet, not canvas units, so the margin stays the same at every scale.
constexpr int kMargin = 16;

struct Options {
    float scale = 1;
    bool box = false;
    std::vector<std::string> args;
};

// Rasterised part sprites, by file and pixel size.
class SpriteCache {
public:
    // The renderer is borrowed and must outlive the cache, because SDL destroys a renderer's
    // textures along with it. Callers declare the cache after the Canvas, so it is destroyed
    // first.
    explicit SpriteCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SpriteCache() {
        for (auto& [key, tex] : m_textures) {
            if (tex) SDL_DestroyTexture(tex);
        }
    }
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Returns a texture that the cache keeps owning, or null if the picture cannot be drawn. The
    // size is part of the key because an SVG is rasterised afresh for each size, which keeps it
    // sharp instead of stretching one bitmap.
    SDL_Texture* Get(const std::string& file, int w, int h) {
        auto key = std::make_tuple(file, w, h);
        auto it = m_textures.find(key);
        if (it != m_textures.end()) return it->second;
        SDL_Texture* tex = nullptr;
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        // The SVG loader does not close the stream it is given, so it is closed here whether or
        // not loading worked.
        if (rw) SDL_RWclose(rw);
        if (surface) {
            tex = SDL_CreateTextureFromSurface(m_renderer, surface);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(surface);
        } else {
            std::fprintf(stderr, "rigpreview: cannot draw %s: %s\n", file.c_str(), SDL_GetError());
        }
        // A failure is stored too, as null, so a missing sprite is reported once per size and not
        // again in every frame.
        m_textures[key] = tex;
        return tex;
    }

private:
    SDL_Renderer* m_renderer;
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> m_textures;
};

// A software renderer drawing into a surface of the sheet's size.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    // May fail halfway, with a surface but no renderer; the destructor tests each one for itself.
    bool Open(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return false;
        renderer = SDL_CreateSoftwareRenderer(surface);
        return renderer != nullptr;
    }
    ~Canvas() {
        // The renderer draws into the surface's memory, so it has to go first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // Flat grass with a few darker tufts, like the battlefield.
    void Grass() {
        SDL_SetRenderDrawColor(renderer, kGrass.r, kGrass.g, kGrass.b, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, kGrassDark.r, kGrassDark.g, kGrassDark.b, 255);
        // A fixed seed gives the same tufts on every run, so two sheets of one size differ only in
        // their figures.
        unsigned seed = 12345;
        // One tuft for every 900 pixels: a sheet of 300 by 300 gets 100.
        for (int i = 0; i < surface->w * surface->h / 900; ++i) {
            // A linear congruential generator that relies on unsigned wrap-around. The low bits of
            // such a generator repeat quickly, so they are shifted out before the remainder is
            // taken.
            seed = seed * 1103515245u + 12345u;
            int x = static_cast<int>((seed >> 8) % static_cast<unsigned>(surface->w));
            seed = seed * 1103515245u + 12345u;
            int y = static_cast<int>((seed >> 8) % static_cast<unsigned>(surface->h));
            SDL_Rect tuft{x, y, 3, 2};
            SDL_RenderFillRect(renderer, &tuft);
        }
    }

    bool Save(const std::string& path) {
        // SDL may hold drawing commands back in a queue; presenting carries them out, so the
        // surface is complete before it is written.
        SDL_RenderPresent(renderer);
        if (IMG_SavePNG(surface, path.c_str()) != 0) {
            std::fprintf(stderr, "rigpreview: cannot write %s: %s\n", path.c_str(), SDL_GetError());
            return false;
        }
        return true;
    }
};

std::string AssetsRootOf(const std::string& rigPath) {
    // Goes up from the file to its folder and on to the folder above: /a/rigs/x.json gives /a. The
    // path is made absolute first, since a bare "x.json" has no parents to go up to.
    return std::filesystem::absolute(rigPath).parent_path().parent_path().string();
}

// Draws `rig` posed by `pose` with its origin at pixel (ox, oy).
void DrawRig(SDL_Renderer* renderer, SpriteCache& sprites, const std::string& assets, const eng::RigData& rig,
             const eng::RigPose& pose, float ox, float oy, const Options& opt) {
    // The pose holds one entry per slot in the same order as the rig, so one index serves both.
    // Later slots are painted over earlier ones.
    for (size_t i = 0; i < rig.slots.size(); ++i) {
        const eng::RigSlot& slot = rig.slots[i];
        const eng::RigSlotPose& sp = pose.Slots()[i];
        if (!sp.visible || sp.color.a <= 0) continue;
        const eng::Affine2D& m = sp.world;
        float sx = m.ScaleX(), sy = m.ScaleY();
        // A mirrored slot has a negative y scale. Its size uses the absolute value, and the
        // mirroring is done by the flip flag when the picture is copied.
        float w = slot.w * sx * opt.scale, h = slot.h * std::fabs(sy) * opt.scale;
        // Parts under half a pixel are left out, which also keeps a size of 0 from reaching the
        // loader, where it would mean the file's own size.
        if (w < 0.5f || h < 0.5f) continue;
        // The texture is rasterised at whole pixels, rounded up, while the target rectangle keeps
        // the exact fractional size so that parts do not jump between frames.
        SDL_Texture* tex = sprites.Get(assets + "/atlases/" + slot.sprite + ".svg",
                                       static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
        if (!tex) continue;
        bool flipV = sy < 0;
        // The pivot inside the (possibly flipped) picture, from its top-left corner in pixels.
        SDL_FPoint center{slot.pivotX * w, (flipV ? slot.pivotY : 1 - slot.pivotY) * h};
        // Rig coordinates have y pointing up and the sheet has it pointing down, so ty is
        // subtracted: ty 10 at scale 2 with oy 200 gives 180. The rotation is negated below for
        // the same reason.
        float px = ox + m.tx * opt.scale, py = oy - m.ty * opt.scale;
        SDL_FRect dst{px - center.x, py - center.y, w, h};
        auto channel = [](float v) {
            return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        // The cached texture is shared by all slots and figures that use the sprite, and it keeps
        // its last tint. Colour and alpha must therefore be set before every copy.
        SDL_SetTextureColorMod(tex, channel(sp.color.r), channel(sp.color.g), channel(sp.color.b));
        SDL_SetTextureAlphaMod(tex, channel(sp.color.a));
        SDL_RenderCopyExF(renderer, tex, nullptr, &dst, -m.RotationDeg(), &center,
                          flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }
    if (opt.box) {
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 160);
        // The origin is the middle of the box's bottom edge: a rig 100 wide at ox 200 is outlined
        // from 150 to 250, upwards from oy.
        SDL_FRect box{ox - rig.width / 2 * opt.scale, oy - rig.height * opt.scale, rig.width * opt.scale,
                      rig.height * opt.scale};
        SDL_RenderDrawRectF(renderer, &box);
        SDL_SetRenderDrawColor(renderer, 200, 30, 30, 255);
        SDL_RenderDrawLineF(renderer, ox - 5, oy, ox + 5, oy);
        SDL_RenderDrawLineF(renderer, ox, oy - 5, ox, oy + 5);
    }
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        // Empty pieces are kept, so "1,,2" gives three. At the last piece at is npos and the count
        // is huge, which substr cuts down to the end of the string.
        out.push_back(s.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

int SheetOfAnimations(const Options& opt) {
    // Status 2 stands for a wrong command line; main answers it by printing the usage.
    if (opt.args.size() < 3) return 2;
    const std::string& rigPath = opt.args[0];
    std::string error;
    auto rig = eng::RigData::Load(rigPath, error);
    if (!rig) {
        std::fprintf(stderr, "rigpreview: %s\n", error.c_str());
        return 1;
    }
    // atoi gives 0 for text that is no number, and max turns that into one frame. Without the
    // argument there are six.
    int frames = opt.args.size() > 3 ? std::max(1, std::atoi(opt.args[3].c_str())) : 6;
    std::vector<const eng::RigAnimation*> rows;
    if (opt.args[1] == "all") {
        for (const auto& anim : rig->animations)
            rows.push_back(&anim);
    } else if (opt.args[1] == "-") {
        // A null animation stands for the setup pose, which does not move, so one frame is enough.
        rows.push_back(nullptr);
        frames = 1;
    } else {
        for (const std::string& name : Split(opt.args[1], ',')) {
            const eng::RigAnimation* anim = rig->FindAnimation(name);
            if (!anim) {
                std::fprintf(stderr, "rigpreview: %s has no animation \"%s\"\n", rigPath.c_str(),
                             name.c_str());
                return 1;
            }
            rows.push_back(anim);
        }
    }
    // Cells leave room for parts that swing beyond the size box.
    float cellW = rig->width * 1.5f * opt.scale + kMargin, cellH = rig->height * 1.35f * opt.scale + kMargin;
    Canvas canvas;
    if (!canvas.Open(static_cast<int>(cellW * static_cast<float>(frames)),
                     static_cast<int>(cellH * static_cast<float>(rows.size())))) {
        std::fprintf(stderr, "rigpreview: %s\n", SDL_GetError());
        return 1;
    }
    canvas.Grass();
    SpriteCache sprites(canvas.renderer);
    std::string assets = AssetsRootOf(rigPath);
    eng::RigPose pose;
    for (size_t row = 0; row < rows.size(); ++row) {
        const eng::RigAnimation* anim = rows[row];
        for (int f = 0; f < frames; ++f) {
            // The frames are spread from the start to the very end: a duration of 1 with 5 frames
            // is drawn at 0, 0.25, 0.5, 0.75 and 1. A single frame takes time 0, which also avoids
            // dividing by zero.
            float t = anim && frames > 1
                          ? anim->duration * static_cast<float>(f) / static_cast<float>(frames - 1)
                          : 0;
            pose.Compute(*rig, anim, t);
            float ox = cellW * (static_cast<float>(f) + 0.5f);
            // The origin stands a little above the cell's lower edge, leaving room for parts below
            // it. For a height of 100 at scale 1 the cell is 151 high and the first row's origin
            // is at 131, so the size box starts at 31.
            float oy =
                cellH * static_cast<float>(row + 1) - (rig->height * 0.12f * opt.scale + kMargin / 2.0f);
            DrawRig(canvas.renderer, sprites, assets, *rig, pose, ox, oy, opt);
        }
    }
    return canvas.Save(opt.args[2]) ? 0 : 1;
}

int Lineup(const Options& opt) {
    if (opt.args.size() < 2) return 2;
    std::vector<eng::RigData> rigs;
    std::vector<std::string> assets;
    float totalW = 0, maxH = 0;
    // The first argument is the output, so rigs start at 1. All of them are loaded and measured
    // before drawing, because the canvas needs its full size when it is opened.
    for (size_t i = 1; i < opt.args.size(); ++i) {
        std::string error;
        auto rig = eng::RigData::Load(opt.args[i], error);
        if (!rig) {
            std::fprintf(stderr, "rigpreview: %s\n", error.c_str());
            return 1;
        }
        totalW += rig->width * 1.2f * opt.scale + kMargin;
        maxH = std::max(maxH, rig->height * 1.3f * opt.scale);
        rigs.push_back(std::move(*rig));
        // Kept for each rig, since the rigs may come from different asset folders.
        assets.push_back(AssetsRootOf(opt.args[i]));
    }
    Canvas canvas;
    if (!canvas.Open(static_cast<int>(totalW + kMargin), static_cast<int>(maxH + 2 * kMargin))) return 1;
    canvas.Grass();
    SpriteCache sprites(canvas.renderer);
    eng::RigPose pose;
    float x = kMargin;
    for (size_t i = 0; i < rigs.size(); ++i) {
        // Must match the width added to totalW above, or the figures would drift out of their
        // columns and off the sheet.
        float w = rigs[i].width * 1.2f * opt.scale + kMargin;
        pose.Compute(rigs[i], "1", 0);
        // All rigs get the same oy, so they stand on one ground line whatever their heights.
        DrawRig(canvas.renderer, sprites, assets[i], rigs[i], pose, x + w / 2, maxH + kMargin, opt);
        x += w;
    }
    return canvas.Save(opt.args[0]) ? 0 : 1;
}

int SvgSheet(const Options& opt) {
    if (opt.args.size() < 2) return 2;
    std::vector<SDL_Surface*> pictures;
    // Starts with the left margin, and each picture adds its width and the margin to its right:
    // two pictures 64 wide make 16 + 80 + 80 = 176.
    int totalW = kMargin, maxH = 0;
    for (size_t i = 1; i < opt.args.size(); ++i) {
        SDL_RWops* rw = SDL_RWFromFile(opt.args[i].c_str(), "rb");
        // Width and height 0 keep the file's own size; the scale is applied by asking for a larger picture.
        SDL_Surface* natural = rw ? IMG_LoadSizedSVG_RW(rw, 0, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!natural) {
            std::fprintf(stderr, "rigpreview: cannot draw %s: %s\n", opt.args[i].c_str(), SDL_GetError());
            return 1;
        }
        SDL_Surface* picture = natural;
        if (opt.scale != 1) {
            // The file is opened again because the first stream has been read and closed. Loading
            // at the larger size redraws the vector shapes instead of enlarging pixels.
            rw = SDL_RWFromFile(opt.args[i].c_str(), "rb");
            picture = IMG_LoadSizedSVG_RW(rw, static_cast<int>(static_cast<float>(natural->w) * opt.scale),
                                          static_cast<int>(static_cast<float>(natural->h) * opt.scale));
            SDL_RWclose(rw);
            SDL_FreeSurface(natural);
        }
        pictures.push_back(picture);
        totalW += picture->w + kMargin;
        maxH = std::max(maxH, picture->h);
    }
    Canvas canvas;
    if (!canvas.Open(totalW, maxH + 2 * kMargin)) return 1;
    canvas.Grass();
    int x = kMargin;
    for (SDL_Surface* picture : pictures) {
        SDL_Texture* tex = SDL_CreateTextureFromSurface(canvas.renderer, picture);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{x, kMargin, picture->w, picture->h};
        // Drawn before the picture, so the picture's own edge pixels lie over the outline.
        if (opt.box) {
            SDL_SetRenderDrawColor(canvas.renderer, 255, 255, 255, 160);
            SDL_RenderDrawRect(canvas.renderer, &dst);
        }
        SDL_RenderCopy(canvas.renderer, tex, nullptr, &dst);
        SDL_DestroyTexture(tex);
        x += picture->w + kMargin;
        SDL_FreeSurface(picture);
    }
    return canvas.Save(opt.args[0]) ? 0 : 1;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: rigpreview RIG.json ANIM|all|- OUT.png [frames] [--scale=S] [--box]\n"
                 "       rigpreview --lineup OUT.png RIG.json... [--scale=S] [--box]\n"
                 "       rigpreview --svg OUT.png FILE.svg... [--scale=S] [--box]\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    enum class Mode { Animations, Lineup, Svg } mode = Mode::Animations;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--lineup") {
            mode = Mode::Lineup;
        } else if (a == "--svg") {
            mode = Mode::Svg;
        } else if (a == "--box") {
            opt.box = true;
        } else if (a.rfind("--scale=", 0) == 0) {
            // The 8 skips the length of "--scale=". Text that is no number reads as 0 and is
            // raised to 0.1, so the scale can never be zero or negative.
            opt.scale = std::max(0.1f, std::strtof(a.c_str() + 8, nullptr));
        } else {
            // Everything else is kept in order as a positional argument, a misspelt option
            // included. That is why options may stand anywhere.
            opt.args.push_back(a);
        }
    }
    // The dummy driver needs no display, so the tool also runs where there is no screen. A driver
    // already chosen in the environment is respected.
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(0) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "rigpreview: %s\n", SDL_GetError());
        return 1;
    }
    int rc = 0;
    switch (mode) {
        case Mode::Animations:
            rc = SheetOfAnimations(opt);
            break;
        case Mode::Lineup:
            rc = Lineup(opt);
            break;
        case Mode::Svg:
            rc = SvgSheet(opt);
            break;
    }
    if (rc == 2) Usage();
    IMG_Quit();
    SDL_Quit();
    return rc;
}
