/*
 * Lets window tests compare what was drawn with what was asked for. A test builds nodes under the
 * canvas, opens a host on the scene, draws frames, then has the screen saved as PNG and read back
 * as a Picture whose pixels it counts or compares. Boxes and labels may be added before or after
 * the host opens, but screenshots and pixel conversions dereference the host and so need it open.
 */
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "engine/base/Log.h"
#include "engine/host/sdl/SdlHost.h"
#include "engine/host/sdl/SdlRenderer.h"
#include "engine/input/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

// How many of the log lines contain `needle`.
inline int CountLines(const std::vector<eng::Log::Line>& lines, const std::string& needle) {
    // A line counts once however often it holds the needle; an empty needle matches every line.
    int n = 0;
    for (const auto& l : lines)
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}

// A picture read back from a screenshot file: 8-bit channels, row 0 at the top.
struct Picture {
    struct Pixel {
        int r = 0, g = 0, b = 0;
    };
    int width = 0, height = 0;
    std::vector<uint32_t> argb;

    // A file that cannot be loaded or converted gives a Picture of size 0 x 0, on which CountLit
    // finds nothing and At must not be called.
    static Picture Load(const std::string& file) {
        Picture p;
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (!loaded) return p;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!s) return p;
        p.width = s->w;
        p.height = s->h;
        p.argb.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
        // Rows are copied one at a time because a surface's pitch is in bytes and may be larger
        // than width * 4; one block copy would then shear the picture.
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                ptrdiff_t{y} * s->pitch);
            std::copy(row, row + s->w, p.argb.begin() + static_cast<long>(y) * s->w);
        }
        SDL_FreeSurface(s);
        return p;
    }

    // There is no bounds check: x and y must lie inside the picture. Alpha is dropped.
    Pixel At(int x, int y) const {
        uint32_t v = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>(v & 0xFF)};
    }
    // Pixels brighter than the black background within [x0, x1) x [y0, y1).
    int CountLit(int x0, int y0, int x1, int y1, int threshold = 128) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                Pixel p = At(x, y);
                if (std::max({p.r, p.g, p.b}) >= threshold) ++n;
            }
        return n;
    }
};

// A scene with the standard canvas root (at the world origin, scaled 0.01, carrying the camera)
// shown by an offscreen window host; screenshots go to the build's shots folder.
class WindowFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = scene->CreateNode("Canvas");
        canvas->SetLocalScale({0.01f, 0.01f, 1});
        canvas->AddComponent<eng::Camera>();
    }
    void TearDown() override {
        // The host was built on the scene, so it goes before the base fixture takes its own state
        // down.
        sdl.reset();
        EngineFixture::TearDown();
    }

    eng::SdlHost& Open(int width = 0, int height = 0, const std::string& font = "", bool audio = false) {
        // A second call replaces the host; the new one is constructed before the old one is
        // destroyed.
        sdl = std::make_unique<eng::SdlHost>(*scene);
        eng::SdlHost::Settings settings;
        settings.offscreen = true;
        settings.width = width;
        settings.height = height;
        settings.font = font;
        settings.audio = audio;
        bool opened = sdl->Open(settings);
        // A failed opening marks the test as failed but does not stop it.
        EXPECT_TRUE(opened);
        return *sdl;
    }

    static std::filesystem::path ShotsDir() {
        return std::filesystem::path(SC_BUILD_ASSETS).parent_path() / "shots";
    }

    // Writes the screen to shots/<name>.png and reads it back.
    Picture Shoot(const std::string& name) {
        std::string file = (ShotsDir() / (name + ".png")).string();
        EXPECT_TRUE(sdl->Screenshot(file)) << file;
        return Picture::Load(file);
    }

    eng::Image* AddBox(eng::Node* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                       eng::Color color = eng::Color::White()) {
        eng::Node* n = scene->CreateNode(name, parent);
        n->SetLocalPosition({pos.x, pos.y, 0});
        n->AddComponent<eng::RectTransform>()->SetSize(size);
        auto* image = n->AddComponent<eng::Image>();
        image->SetColor(color);
        return image;
    }

    eng::Label* AddLabel(eng::Node* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                         const std::string& text, float fontSize) {
        eng::Node* n = scene->CreateNode(name, parent);
        n->SetLocalPosition({pos.x, pos.y, 0});
        n->AddComponent<eng::RectTransform>()->SetSize(size);
        auto* label = n->AddComponent<eng::Label>();
        label->SetText(text);
        label->SetFontSize(fontSize);
        return label;
    }

    // Output pixel rectangle of a canvas rectangle given by centre and size.
    SDL_Rect PixelRect(eng::Vec2 center, eng::Vec2 size) const {
        // Canvas y grows upward and pixel y downward, so the top left corner adds half the height.
        // Where canvas (0, 0) is pixel (375, 1334) at scale 1, centre (0, 1000) and size 400 x 150
        // give corners (175, 259) and (575, 409), so {175, 259, 400, 150}.
        eng::Vec2 a = sdl->CanvasToPixel({center.x - size.x / 2, center.y + size.y / 2});
        eng::Vec2 b = sdl->CanvasToPixel({center.x + size.x / 2, center.y - size.y / 2});
        return {static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                static_cast<int>(b.y - a.y)};
    }

    eng::Node* canvas = nullptr;
    // Null until Open, and again once a test resets it to close the host.
    std::unique_ptr<eng::SdlHost> sdl;
};
