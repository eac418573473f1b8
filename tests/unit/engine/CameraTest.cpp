/*
 * Checks how a camera converts points between screen pixels, canvas units and world units.
 * MakeCanvas builds a node tree from a template and hands its Camera to a test, which then
 * compares converted points with hand-worked numbers. The screen counts y downward from its top,
 * while the canvas counts y upward from its bottom edge and x from its centre line.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Camera.h"
#include "engine/scene/Template.h"
#include "support/EngineFixture.h"

namespace {

void ExpectNear(eng::Vec2 got, eng::Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

}  // namespace

class CameraTest : public EngineFixture {
protected:
    // Returns null, after a recorded failure, when the template does not parse; callers assert on
    // it before use.
    eng::Camera* MakeCanvas(const char* json) {
        std::string error;
        auto t = eng::Template::Parse(json, "scenes/game.json", error);
        EXPECT_TRUE(t) << error;
        return t ? t->InstantiateNamed(scene->Root())->GetComponentInChildren<eng::Camera>() : nullptr;
    }
};

TEST_F(CameraTest, ScreenPixelsMapToTheCanvas) {
    eng::Camera* cam = MakeCanvas(R"({"name": "Canvas", "scale": 0.01, "components": [{"type": "Camera"}]})");
    ASSERT_TRUE(cam);
    // A wide window: the whole reference height, and the canvas centred with more on either side.
    cam->SetViewport(cam->Fit(1500, 1334));
    // The canvas is 750 wide, so the 1500-pixel window leaves (1500 - 750) / 2 = 375 pixels on
    // either side; pixel 375 is then canvas x -375, and pixel 750 is 0.
    ExpectNear(cam->ScreenToCanvas({375, 0}), {-375, 1334}, "top left of the canvas");
    ExpectNear(cam->ScreenToCanvas({1125, 1334}), {375, 0}, "bottom right");
    ExpectNear(cam->ScreenToCanvas({750, 667}), {0, 667}, "centre");
    ExpectNear(cam->CanvasToScreen({0, 0}), {750, 1334}, "bottom centre on screen");
    // Pixel 100 maps to x = 100 - 750 = -650, beyond the left edge at -375.
    EXPECT_FALSE(eng::Camera::InsideCanvas(cam->ScreenToCanvas({100, 667}))) << "a tap beside the canvas";
    eng::Vec2 round = cam->CanvasToScreen(cam->ScreenToCanvas({901, 222}));
    ExpectNear(round, {901, 222}, "round trip");
}

TEST_F(CameraTest, CanvasRootScaledByAHundredthGivesWorldUnits) {
    eng::Camera* cam = MakeCanvas(R"({"name": "Canvas", "scale": 0.01, "components": [{"type": "Camera"}]})");
    ASSERT_TRUE(cam);
    EXPECT_EQ(eng::Camera::Main(), cam);
    eng::Vec3 w = cam->CanvasToWorld({375, 1334});
    EXPECT_NEAR(w.x, 3.75f, 1e-5);
    EXPECT_NEAR(w.y, 13.34f, 1e-5);
    ExpectNear(cam->WorldToCanvas({-3.75f, 2.5f, 0}), {-375, 250}, "arrowRoot's height");
    // Enemies walk at up to 2 world units a second: 200 canvas units.
    ExpectNear(cam->WorldToCanvas({0, 2, 0}) - cam->WorldToCanvas({0, 0, 0}), {0, 200}, "speed");
    // The default viewport is the canvas itself, one pixel per unit, y downward.
    eng::Vec3 tap = cam->ScreenToWorld({375, 1334 - 377});
    // Pixel row 1334 - 377 = 957 lies 377 units above the bottom edge, and 377 * 0.01 = 3.77.
    EXPECT_NEAR(tap.x, 0, 1e-5);
    EXPECT_NEAR(tap.y, 3.77f, 1e-4);
    EXPECT_EQ(tap.z, 0);
}

TEST_F(CameraTest, CameraCanNameAnotherCanvasRoot) {
    eng::Camera* cam =
        MakeCanvas(R"({"name": "Root", "components": [{"type": "Camera", "canvasRoot": "Canvas"}],
        "children": [{"name": "Canvas", "pos": [1, 2], "scale": 0.01}]})");
    ASSERT_TRUE(cam);
    // Position and scale of the named root both count: 1 + 100 * 0.01 = 2 and 2 + 100 * 0.01 = 3.
    eng::Vec3 w = cam->CanvasToWorld({100, 100});
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.y, 3, 1e-5);
    ExpectNear(cam->WorldToCanvas(w), {100, 100}, "back");
}

TEST_F(CameraTest, WithoutACameraTheStandardCanvasIsUsed) {
    EXPECT_EQ(eng::Camera::Main(), nullptr);
    eng::Vec3 w = eng::Camera::CanvasToWorldIn(*scene, {-375, 667});
    EXPECT_NEAR(w.x, -3.75f, 1e-5);
    EXPECT_NEAR(w.y, 6.67f, 1e-5);
    ExpectNear(eng::Camera::WorldToCanvasIn(*scene, w), {-375, 667}, "back");
}
