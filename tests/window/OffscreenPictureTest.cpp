// What the offscreen window host draws: picture size, orientation, the screen around the canvas, fills and
// sprites.
#include <unistd.h>

#include <fstream>

#include "WindowFixture.h"
#include "engine/anim/Skeleton.h"
#include "engine/base/Log.h"
#include "engine/ui/AtlasCache.h"

namespace {

using eng::Color;
using eng::Vec2;

}  // namespace

class OffscreenPictureTest : public WindowFixture {};

TEST_F(OffscreenPictureTest, PictureIsTheCanvasAtReferenceSizeWithYUp) {
    Open();
    AddBox(canvas, "topLeft", {-325, 1284}, {100, 100}, Color{1, 0, 0, 1});
    AddBox(canvas, "bottomRight", {325, 50}, {100, 100}, Color{0, 1, 0, 1});
    sdl->Frame();
    Picture shot = Shoot("reference_size");
    ASSERT_EQ(shot.width, 750);
    ASSERT_EQ(shot.height, 1334);
    EXPECT_EQ(sdl->OutputWidth(), 750);
    EXPECT_EQ(sdl->OutputHeight(), 1334);
    Picture::Pixel red = shot.At(50, 50), green = shot.At(700, 1284), middle = shot.At(375, 667);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g, 10);
    EXPECT_GT(green.g, 240);
    EXPECT_LT(green.r, 10);
    EXPECT_LT(middle.r + middle.g + middle.b, 10);
}

struct ScreenFitCase {
    int width, height;
    // Where the canvas lands: its left and top edges and its width, in output pixels.
    float left, top, canvasWidth;
    // A point beside the canvas that the screen still shows (none when the canvas fills it exactly).
    bool roomBeside;
    Vec2 beside;
};

class ScreenFitTest : public WindowFixture, public ::testing::WithParamInterface<ScreenFitCase> {};

TEST_P(ScreenFitTest, CanvasCentredWithTheScreenAroundItDrawnToo) {
    const ScreenFitCase& c = GetParam();
    Open(c.width, c.height);
    AddBox(canvas, "centre", {0, 667}, {100, 100}, Color{1, 1, 1, 1});
    AddBox(canvas, "corner", {-365, 10}, {20, 20}, Color{1, 1, 0, 1});
    if (c.roomBeside) AddBox(canvas, "beside", c.beside, {20, 20}, Color{0, 0, 1, 1});
    sdl->Frame();
    Picture shot = Shoot("screenfit_" + std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_EQ(shot.width, c.width);
    ASSERT_EQ(shot.height, c.height);

    float scale = c.canvasWidth / 750;
    // The box at the canvas centre is at the picture's centre, scaled with the canvas.
    EXPECT_GT(shot.At(c.width / 2, c.height / 2).r, 240);
    float boxes = (100.0f * 100 + 20.0f * 20 * (c.roomBeside ? 2.0f : 1.0f)) * scale * scale;
    EXPECT_NEAR(shot.CountLit(0, 0, c.width, c.height), boxes, (100 + 20) * 4 * scale + 8);
    // The canvas's lower left corner.
    Picture::Pixel corner =
        shot.At(static_cast<int>(c.left + 10 * scale), static_cast<int>(c.top + 1324 * scale));
    EXPECT_GT(corner.r, 200);
    EXPECT_LT(corner.b, 30);
    // Beside the canvas the scene is drawn as well: no bars.
    if (c.roomBeside) {
        Vec2 at = sdl->CanvasToPixel(c.beside);
        EXPECT_GT(shot.At(static_cast<int>(at.x), static_cast<int>(at.y)).b, 200)
            << "the box beside the canvas";
    }

    // Pixels and canvas points convert both ways, and the camera agrees with the host.
    Vec2 centre = sdl->PixelToCanvas(static_cast<float>(c.width) / 2, static_cast<float>(c.height) / 2);
    EXPECT_NEAR(centre.x, 0, 0.01f);
    EXPECT_NEAR(centre.y, 667, 0.01f);
    Vec2 bottomLeft = sdl->CanvasToPixel({-375, 0});
    EXPECT_NEAR(bottomLeft.x, c.left, 0.01f);
    EXPECT_NEAR(bottomLeft.y, c.top + 1334 * scale, 0.01f);
    eng::Camera* camera = eng::Camera::Main(*scene);
    ASSERT_NE(camera, nullptr);
    Vec2 viaCamera = camera->ScreenToCanvas({100, 200});
    Vec2 viaHost = sdl->PixelToCanvas(100, 200);
    EXPECT_NEAR(viaCamera.x, viaHost.x, 0.01f);
    EXPECT_NEAR(viaCamera.y, viaHost.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    OutputSizes, ScreenFitTest,
    ::testing::Values(ScreenFitCase{1000, 1000, 218.8906f, 0, 562.2189f, true, {-420, 667}},
                      ScreenFitCase{750, 2000, 0, 333, 750, true, {0, -100}},
                      ScreenFitCase{375, 667, 0, 0, 375, false, {}}),
    [](const ::testing::TestParamInfo<ScreenFitCase>& p) {
        return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
    });

TEST_F(OffscreenPictureTest, RadialFillOfAQuarterCoversTheUpperRightQuarter) {
    Open();
    eng::Image* dial = AddBox(canvas, "dial", {0, 667}, {400, 400});
    dial->SetFillMethod(eng::FillMethod::Radial);
    dial->SetFillAmount(0.25f);
    sdl->Frame();
    Picture shot = Shoot("radial_quarter");
    // The dial spans pixels 175..575 across and 467..867 down; its centre is (375, 667).
    int whole = shot.CountLit(175, 467, 575, 867);
    EXPECT_NEAR(whole, 400 * 400 / 4.0, 400 * 400 / 4.0 * 0.02);
    EXPECT_GT(shot.CountLit(375, 467, 575, 667), 200 * 200 * 0.98);  // upper right
    EXPECT_EQ(shot.CountLit(175, 467, 373, 867), 0);                 // the left half
    EXPECT_EQ(shot.CountLit(375, 669, 575, 867), 0);                 // lower right
}

// A sprite file written for the test: a gold square with a dark border.
class SpriteDrawingTest : public OffscreenPictureTest {
protected:
    void SetUp() override {
        OffscreenPictureTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("window_sprites_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "square.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)"
               R"(<rect x="0" y="0" width="40" height="40" fill="#2b2320"/>)"
               R"(<rect x="4" y="4" width="32" height="32" fill="#e8b13a"/></svg>)";
        std::ofstream(dir / "broken.svg") << "this is not a picture";
        // Four coloured quarters: red upper left, green upper right, blue lower left, white lower right.
        std::ofstream(dir / "quarters.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="600">)"
               R"(<rect width="300" height="300" fill="#ff0000"/><rect x="300" width="300" height="300" fill="#00ff00"/>)"
               R"(<rect y="300" width="300" height="300" fill="#0000ff"/>)"
               R"(<rect x="300" y="300" width="300" height="300" fill="#ffffff"/></svg>)";
    }
    void TearDown() override {
        OffscreenPictureTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    eng::Sprite SpriteOf(const std::string& file, float size = 40) {
        return {"test", file, (dir / file).string(), size, size};
    }
    std::filesystem::path dir;
};

TEST_F(SpriteDrawingTest, SvgIsRasterisedAtTheSizeItIsDrawnSoEdgesStayCrisp) {
    Open();
    eng::Sprite sprite = SpriteOf("square.svg");
    // Drawn five times its native size: the border is 20 pixels wide, with a sharp inner edge.
    AddBox(canvas, "big", {0, 667}, {200, 200})->SetSprite(&sprite);
    sdl->Frame();
    Picture shot = Shoot("sprite_crisp");
    Picture::Pixel centre = shot.At(375, 667);
    EXPECT_NEAR(centre.r, 0xe8, 3);
    EXPECT_NEAR(centre.g, 0xb1, 3);
    EXPECT_NEAR(centre.b, 0x3a, 3);
    Picture::Pixel border = shot.At(375 - 100 + 10, 667);
    EXPECT_NEAR(border.r, 0x2b, 3);
    // Going right across the inner edge at x = 295, the colour turns within two pixels.
    int blended = 0;
    for (int x = 285; x < 305; ++x) {
        Picture::Pixel p = shot.At(x, 667);
        bool dark = std::abs(p.r - 0x2b) <= 8, gold = std::abs(p.r - 0xe8) <= 8;
        if (!dark && !gold) ++blended;
    }
    EXPECT_LE(blended, 2);
}

// A tiled picture is rasterised at its tiles' size, however thin the cuts at the rectangle's
// edges: each tile reaches a hair over its neighbours, which must not make a cut two units wide
// look drawn at several times the size (a raster too large to share a page).
TEST_F(SpriteDrawingTest, ATiledPictureIsRasterisedAtItsTilesSizeHoweverThinItsEdgeCuts) {
    Open();
    eng::Sprite quarters = SpriteOf("quarters.svg", 600);
    eng::Image* field = AddBox(canvas, "field", {0, 667}, {604, 600});
    field->SetSprite(&quarters);
    field->SetTile(true, false);
    field->SetMirrorTiles(true);
    sdl->Frame();
    const eng::SdlRenderer::CacheFigures caches = sdl->Renderer().Caches();
    // The picture at 600 pixels shares the one page of 2048 (at 2.5 times that it would have a
    // texture of its own).
    EXPECT_EQ(caches.pages, 1u);
    EXPECT_EQ(caches.pageBytes, int64_t{2048} * 2048 * 4);
    Picture shot = Shoot("tiled_thin_cuts");
    Picture::Pixel red = shot.At(375 - 150, 667 - 150);
    EXPECT_EQ(red.r, 0xff);
    EXPECT_EQ(red.g, 0);
}

// A greyed picture keeps its brightness and loses its colour; the same picture beside it, not
// greyed, keeps its colours (the grey copy is a texture of its own).
TEST_F(SpriteDrawingTest, GreyedSpriteIsDrawnInGreysBesideItsColouredSelf) {
    Open();
    eng::Sprite sprite = SpriteOf("square.svg");
    AddBox(canvas, "coloured", {-150, 667}, {200, 200})->SetSprite(&sprite);
    eng::Image* greyed = AddBox(canvas, "greyed", {150, 667}, {200, 200});
    greyed->SetSprite(&sprite);
    greyed->SetGreyed(true);
    sdl->Frame();
    Picture shot = Shoot("sprite_greyed");
    Picture::Pixel gold = shot.At(375 - 150, 667), grey = shot.At(375 + 150, 667);
    EXPECT_NEAR(gold.r, 0xe8, 3);
    EXPECT_NEAR(gold.b, 0x3a, 3);
    EXPECT_LE(std::abs(grey.r - grey.g) + std::abs(grey.g - grey.b), 2);
    EXPECT_NEAR(grey.r, (0xe8 * 77 + 0xb1 * 150 + 0x3a * 29) >> 8, 3);
}

TEST_F(SpriteDrawingTest, MissingOrBrokenSpriteDrawsNothingAndIsReportedOnce) {
    Open();
    eng::Sprite missing = SpriteOf("missing.svg"), broken = SpriteOf("broken.svg"),
                good = SpriteOf("square.svg");
    AddBox(canvas, "missing", {-200, 667}, {100, 100})->SetSprite(&missing);
    AddBox(canvas, "broken", {0, 667}, {100, 100})->SetSprite(&broken);
    AddBox(canvas, "good", {200, 667}, {100, 100})->SetSprite(&good);
    eng::Log::TakeRecent();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(sdl->Frame());
    std::vector<eng::Log::Line> lines = eng::Log::TakeRecent();
    EXPECT_EQ(CountLines(lines, "missing.svg"), 1);
    EXPECT_EQ(CountLines(lines, "broken.svg"), 1);
    Picture shot = Shoot("sprite_missing");
    EXPECT_EQ(shot.CountLit(375 - 250, 617, 375 - 150, 717, 1), 0);
    EXPECT_EQ(shot.CountLit(375 - 50, 617, 375 + 50, 717, 1), 0);
    EXPECT_GT(shot.CountLit(375 + 150, 617, 375 + 250, 717, 100), 70 * 70);
}

TEST_F(SpriteDrawingTest, FullCanvasBackgroundKeepsItsQuarters) {
    Open();
    eng::Sprite sprite = SpriteOf("quarters.svg", 600);
    AddBox(canvas, "background", {0, 667}, {750, 1334})->SetSprite(&sprite);
    sdl->Frame();
    Picture shot = Shoot("sprite_full_canvas");
    const struct {
        int x, y, r, g, b;
    } probes[] = {{187, 333, 255, 0, 0},      {562, 333, 0, 255, 0}, {187, 1000, 0, 0, 255},
                  {562, 1000, 255, 255, 255}, {20, 20, 255, 0, 0},   {730, 1314, 255, 255, 255},
                  {730, 20, 0, 255, 0},       {20, 1314, 0, 0, 255}};
    for (const auto& p : probes) {
        Picture::Pixel px = shot.At(p.x, p.y);
        EXPECT_EQ(px.r, p.r) << p.x << ", " << p.y;
        EXPECT_EQ(px.g, p.g) << p.x << ", " << p.y;
        EXPECT_EQ(px.b, p.b) << p.x << ", " << p.y;
    }
}

struct TurnCase {
    const char* name;
    float rotation;
    eng::Vec3 scale;
    // The quarter colours seen on screen at upper left, upper right, lower left, lower right.
    uint32_t upperLeft, upperRight, lowerLeft, lowerRight;
};

class SpriteTurnTest : public SpriteDrawingTest, public ::testing::WithParamInterface<TurnCase> {};

// A large picture keeps its content however it is turned or mirrored (the software renderer's
// triangle filler gets large pictures wrong, so this is what catches a wrong way of drawing).
TEST_P(SpriteTurnTest, LargePictureIsTurnedAndMirroredWhole) {
    const TurnCase& c = GetParam();
    Open();
    eng::Sprite sprite = SpriteOf("quarters.svg", 600);
    eng::Image* image = AddBox(canvas, "quarters", {0, 667}, {600, 600});
    image->SetSprite(&sprite);
    image->GetNode()->SetLocalRotation(c.rotation);
    image->GetNode()->SetLocalScale(c.scale);
    sdl->Frame();
    Picture shot = Shoot(std::string("sprite_turn_") + c.name);
    auto rgb = [&](int x, int y) {
        Picture::Pixel p = shot.At(x, y);
        return static_cast<uint32_t>(p.r << 16 | p.g << 8 | p.b);
    };
    EXPECT_EQ(rgb(375 - 150, 667 - 150), c.upperLeft);
    EXPECT_EQ(rgb(375 + 150, 667 - 150), c.upperRight);
    EXPECT_EQ(rgb(375 - 150, 667 + 150), c.lowerLeft);
    EXPECT_EQ(rgb(375 + 150, 667 + 150), c.lowerRight);
    // Nothing is left out along the diagonals where the quad is split into triangles.
    EXPECT_EQ(shot.CountLit(75, 367, 675, 967, 1), 600 * 600);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, SpriteTurnTest,
    ::testing::Values(TurnCase{"upright", 0, {1, 1, 1}, 0xff0000, 0x00ff00, 0x0000ff, 0xffffff},
                      TurnCase{"quarterLeft", 90, {1, 1, 1}, 0x00ff00, 0xffffff, 0xff0000, 0x0000ff},
                      TurnCase{"halfTurn", 180, {1, 1, 1}, 0xffffff, 0x0000ff, 0x00ff00, 0xff0000},
                      TurnCase{"mirrored", 0, {-1, 1, 1}, 0x00ff00, 0xff0000, 0xffffff, 0x0000ff},
                      TurnCase{"upsideDown", 0, {1, -1, 1}, 0x0000ff, 0xffffff, 0xff0000, 0x00ff00},
                      TurnCase{"mirroredAndTurned", 90, {-1, 1, 1}, 0xff0000, 0x0000ff, 0x00ff00, 0xffffff}),
    [](const ::testing::TestParamInfo<TurnCase>& p) { return std::string(p.param.name); });

// The shipped art drawn together, to look at: the field, a panel, a title, a soldier, a dial.
TEST_F(OffscreenPictureTest, ShippedArtDrawsAsAScene) {
    Open();
    eng::Image* field = AddBox(canvas, "battlefield", {0, 667}, {750, 1334});
    field->SetSprite("field", "battlefield");
    eng::Image* panel = AddBox(canvas, "panel", {0, 900}, {600, 400});
    panel->SetSprite("ui", "panel");
    eng::Label* title = AddLabel(canvas, "title", {0, 1020}, {560, 80}, "守城 · 第一关", 44);
    title->SetColor({0.17f, 0.14f, 0.13f, 1});
    title->SetBold(true);
    eng::Label* body = AddLabel(canvas, "body", {0, 880}, {520, 160},
                                "敌军将至，请守住城墙。点击战场发射箭矢，击败敌人获得金币。", 30);
    body->SetWrap(true);
    body->SetColor({0.17f, 0.14f, 0.13f, 1});
    eng::Image* icon = AddBox(canvas, "skill", {-200, 500}, {100, 100});
    icon->SetSprite("ui", "lei");
    eng::Image* cooldown = AddBox(canvas, "cooldown", {-200, 500}, {100, 100}, Color{0, 0, 0, 0.6f});
    cooldown->SetFillMethod(eng::FillMethod::Radial);
    cooldown->SetFillAmount(0.3f);
    eng::Node* soldier = scene->CreateNode("soldier", canvas);
    soldier->SetLocalPosition({100, 450, 0});
    soldier->SetLocalScale({2, 2, 1});
    auto* skeleton = soldier->AddComponent<eng::Skeleton>();
    ASSERT_TRUE(skeleton->SetRig("Infantry"));
    skeleton->SetAnimation(0, "1", true);
    for (int i = 0; i < 10; ++i)
        sdl->Frame();
    Picture shot = Shoot("shipped_art");
    ASSERT_EQ(shot.width, 750);
    // Every part of the picture is covered by the field.
    EXPECT_GT(shot.CountLit(0, 0, 750, 1334, 30), 750 * 1334 * 0.9);
}

// On an accelerated renderer a frame is gathered into one geometry call per run of one texture;
// here, without a GPU, the same path is taken on the software renderer to count and to look at it.
class BatchedDrawingTest : public SpriteDrawingTest {};

TEST_F(BatchedDrawingTest, PicturesTextAndFillsOfAFrameShareOneTextureAndOneCall) {
    Open();
    eng::Sprite quarters = SpriteOf("quarters.svg", 600), square = SpriteOf("square.svg");
    // Small enough for the software renderer's triangle filler, which is not exact on large ones.
    AddBox(canvas, "quarters", {0, 667}, {200, 200})->SetSprite(&quarters);
    for (int i = 0; i < 12; ++i) {
        float x = -300.0f + 55.0f * static_cast<float>(i);
        AddBox(canvas, "icon" + std::to_string(i), {x, 1200}, {40, 40})->SetSprite(&square);
        AddBox(canvas, "bar" + std::to_string(i), {x, 1150}, {40, 10}, Color{0, 0, 0, 1});
        AddLabel(canvas, "count" + std::to_string(i), {x, 1100}, {50, 30}, std::to_string(i), 20);
    }
    eng::Image* dial = AddBox(canvas, "dial", {0, 300}, {200, 200}, Color{1, 0, 1, 1});
    dial->SetFillMethod(eng::FillMethod::Radial);
    dial->SetFillAmount(0.5f);

    sdl->Frame();
    const eng::SdlRenderer::FrameCounts software = sdl->Renderer().LastFrame();
    EXPECT_GE(software.renderCalls, 12 * 3 + 2);  // a call at least for each picture, fill and text

    sdl->Renderer().UseAcceleratedPath(true);
    sdl->Frame();
    const eng::SdlRenderer::FrameCounts accelerated = sdl->Renderer().LastFrame();
    EXPECT_EQ(accelerated.renderCalls, 3);  // the clear, the background colour, the whole frame
    EXPECT_EQ(accelerated.textureSwitches, 0);

    // Each piece still samples its own part of the page.
    Picture shot = Shoot("batched_frame");
    auto rgb = [&](int x, int y) {
        Picture::Pixel p = shot.At(x, y);
        return static_cast<uint32_t>(p.r << 16 | p.g << 8 | p.b);
    };
    EXPECT_EQ(rgb(375 - 50, 667 - 50), 0xff0000u);  // the picture's quarters
    EXPECT_EQ(rgb(375 + 50, 667 - 50), 0x00ff00u);
    EXPECT_EQ(rgb(375 - 50, 667 + 50), 0x0000ffu);
    EXPECT_EQ(rgb(375 + 50, 667 + 50), 0xffffffu);
    Picture::Pixel gold = shot.At(375 - 300, 1334 - 1200);
    EXPECT_NEAR(gold.r, 0xe8, 3);
    EXPECT_NEAR(gold.b, 0x3a, 3);
    EXPECT_EQ(rgb(375 - 300, 1334 - 1150), 0x000000u);  // a plain fill, from the page's white square
    int filled = 0;                                     // the half dial
    for (int y = 1334 - 400; y < 1334 - 200; ++y)
        for (int x = 275; x < 475; ++x)
            filled += rgb(x, y) == 0xff00ffu;
    const double half = 200.0 * 200.0 / 2;
    EXPECT_NEAR(filled, half, half * 0.03);
}

TEST_F(BatchedDrawingTest, WhatLiesOutsideTheCanvasIsNotDrawn) {
    Open();
    AddBox(canvas, "inside", {0, 667}, {100, 100}, Color{1, 1, 1, 1});
    AddBox(canvas, "left", {-600, 667}, {100, 100}, Color{1, 1, 1, 1});
    AddBox(canvas, "above", {0, 1500}, {100, 100}, Color{1, 1, 1, 1});
    AddBox(canvas, "below", {0, -200}, {100, 100}, Color{1, 1, 1, 1});
    AddBox(canvas, "straddling", {375, 100}, {100, 100}, Color{1, 1, 1, 1});
    sdl->Frame();
    EXPECT_EQ(sdl->Renderer().LastFrame().renderCalls, 2 + 2);  // the clear, the background, two boxes
    Picture shot = Shoot("culled");
    EXPECT_EQ(shot.CountLit(700, 1334 - 150, 750, 1334 - 50), 50 * 100);  // the half that shows
}

// The software renderer turns a turned part once and copies it from then on; each copy takes its
// own tint.
TEST_F(SpriteDrawingTest, ATurnedPictureIsTurnedOnceAndEachCopyTintedOnItsOwn) {
    Open();
    eng::Sprite square = SpriteOf("square.svg");
    eng::Image* plain = AddBox(canvas, "plain", {-150, 667}, {80, 80});
    eng::Image* tinted = AddBox(canvas, "tinted", {150, 667}, {80, 80});
    for (eng::Image* image : {plain, tinted}) {
        image->SetSprite(&square);
        image->GetNode()->SetLocalRotation(30);
    }
    tinted->SetColor({0, 1, 1, 1});
    sdl->Frame();
    EXPECT_EQ(sdl->Renderer().LastFrame().renderCalls, 2 + 1 + 2);  // clear, background, one turn, two copies
    Picture first = Shoot("turned_first");
    sdl->Frame();
    EXPECT_EQ(sdl->Renderer().LastFrame().renderCalls, 2 + 2);
    Picture again = Shoot("turned_again");
    EXPECT_EQ(first.argb, again.argb);
    Picture::Pixel gold = again.At(375 - 150, 667), cyan = again.At(375 + 150, 667);
    EXPECT_NEAR(gold.r, 0xe8, 3);
    EXPECT_NEAR(gold.g, 0xb1, 3);
    EXPECT_EQ(cyan.r, 0);
    EXPECT_NEAR(cyan.g, 0xb1, 3);
    // Turned by 30 degrees, the square's corner reaches further out than its side did.
    EXPECT_GT(again.CountLit(375 - 150 - 55, 667 - 5, 375 - 150 - 41, 667 + 5, 30), 0);
}
