/*
 * Checks how a screen of a given size and insets maps to canvas points, and how scene nodes are
 * moved and stretched to suit the result. The first two tests call ScreenLayout::Fit directly and
 * compare its boxes and its scale with worked values. The fixture's tests build nodes from JSON
 * with Make; the one on anchors then hands a layout to the main camera through Show and reads
 * positions and sizes back off the nodes. The last test is about taps and needs no layout.
 */
#include "engine/input/ScreenLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenAnchor.h"
#include "support/EngineFixture.h"

namespace {

using eng::CanvasBox;
using eng::ScreenFit;
using eng::ScreenInsets;
using eng::ScreenLayout;
using eng::Vec2;

// The game's own fit (assets/scenes/game.json).
const ScreenFit kGame{450, 150, 500};

// The size and the insets share one unit, the screen's own pixels. The insets are written top
// first and bottom third, so {141, 0, 102, 0} is cut at the top and the bottom.
struct Shape {
    const char* name;
    float width, height;
    ScreenInsets insets;
};

}  // namespace

// Tests rules that must hold on any screen, so a new shape needs only a new row. The rows cover
// both limits of the scale: at 1080 x 1920 the width decides (1080 / 900 = 1.2, below 1920 / 1334
// = 1.44), at 768 x 1024 the height does (1024 / 1334 = 0.77, below 768 / 900 = 0.85).
TEST(ScreenLayoutTest, EveryShapeIsFilledWithTheFieldAndTheReferenceHeightInItsSafeArea) {
    const Shape shapes[] = {
        {"reference", 750, 1334, {}},
        {"tablet 3:4", 768, 1024, {}},
        {"phone 9:16", 1080, 1920, {}},
        {"phone 9:19.5 notched", 1170, 2532, {141, 0, 102, 0}},
        {"phone 9:20", 360, 800, {}},
        {"phone 9:21", 1080, 2520, {}},
        {"landscape", 844, 390, {0, 141, 63, 141}},
    };
    for (const Shape& s : shapes) {
        ScreenLayout l = ScreenLayout::Fit(s.width, s.height, s.insets, kGame);
        // The whole screen is what the layout shows: its corners are the screen's corners.
        Vec2 topLeft = l.CanvasToPixel({l.visible.minX, l.visible.maxY});
        // Canvas y grows upwards and pixel y downwards, so the bottom right pixel comes from maxX
        // paired with minY.
        Vec2 bottomRight = l.CanvasToPixel({l.visible.maxX, l.visible.minY});
        EXPECT_NEAR(topLeft.x, 0, 0.01f) << s.name;
        EXPECT_NEAR(topLeft.y, 0, 0.01f) << s.name;
        EXPECT_NEAR(bottomRight.x, s.width, 0.01f) << s.name;
        EXPECT_NEAR(bottomRight.y, s.height, 0.01f) << s.name;
        // The safe area is the screen less its insets.
        Vec2 safeTopLeft = l.CanvasToPixel({l.safe.minX, l.safe.maxY});
        EXPECT_NEAR(safeTopLeft.x, s.insets.left, 0.01f) << s.name;
        EXPECT_NEAR(safeTopLeft.y, s.insets.top, 0.01f) << s.name;
        EXPECT_NEAR(l.CanvasToPixel({l.safe.maxX, l.safe.minY}).y, s.height - s.insets.bottom, 0.01f)
            << s.name;
        // It holds the field to +-450 and the reference height, one of them exactly (the scale is
        // as large as it can be), and never more than 150 above the reference top.
        EXPECT_LE(l.safe.minX, -450 + 1e-3f) << s.name;
        EXPECT_GE(l.safe.maxX, 450 - 1e-3f) << s.name;
        EXPECT_LE(l.safe.minY, 1e-3f) << s.name;
        EXPECT_GE(l.safe.maxY, 1334 - 1e-3f) << s.name;
        EXPECT_LE(l.safe.maxY, 1334 + 150 + 1e-3f) << s.name;
        // The bounds above would also pass with a scale that is too small. Asking for exactly 900
        // across or exactly 1334 high rules that out.
        bool widthBound = std::abs(l.safe.Width() - 900) < 0.01f,
             heightBound = std::abs(l.safe.Height() - 1334) < 0.01f;
        EXPECT_TRUE(widthBound || heightBound) << s.name;
        // The column keeps to the safe area, at most 500 either side of the centre.
        EXPECT_GE(l.column.minX, std::max(l.safe.minX, -500.0f) - 1e-3f) << s.name;
        EXPECT_LE(l.column.maxX, std::min(l.safe.maxX, 500.0f) + 1e-3f) << s.name;
        // Pixels and canvas points convert both ways.
        Vec2 back = l.PixelToCanvas(l.CanvasToPixel({123, 456}));
        EXPECT_NEAR(back.x, 123, 0.01f) << s.name;
        EXPECT_NEAR(back.y, 456, 0.01f) << s.name;
    }
}

TEST(ScreenLayoutTest, APhoneShowsTheFieldToItsEdgesAndTheExtraHeightMostlyBelowTheWall) {
    // 390 x 844 points with a notch (47) and a home indicator (34).
    ScreenLayout l = ScreenLayout::Fit(390, 844, {47, 0, 34, 0}, kGame);
    // The width decides: 390 / 900 = 0.433, against 763 / 1334 = 0.572 for the height left between
    // the insets (844 - 47 - 34 = 763).
    EXPECT_NEAR(l.scale, 390.0f / 900, 1e-5f);
    EXPECT_NEAR(l.visible.minX, -450, 0.01f);
    EXPECT_NEAR(l.safe.maxY, 1334 + 150, 0.01f) << "150 more above, under the top bar";
    // The safe area is 763 / 0.433 = 1760.8 points high. With its top held at 1484, its bottom
    // falls at -276.8.
    EXPECT_NEAR(l.safe.minY, 1484 - 763 / l.scale, 0.01f) << "the rest below the wall";
    // A landscape screen shows the reference height and the portrait game's column in its middle.
    ScreenLayout wide = ScreenLayout::Fit(844, 390, {}, kGame);
    // Here the height decides: 390 / 1334 = 0.292, which shows about 2887 points across. The
    // column does not follow that width but stops at its cap.
    EXPECT_NEAR(wide.visible.minY, 0, 0.01f);
    EXPECT_NEAR(wide.visible.maxY, 1334, 0.01f);
    EXPECT_EQ(wide.column.minX, -500);
    EXPECT_EQ(wide.column.maxX, 500);
    // The engine's own fit asks for nothing beyond the canvas: the reference screen is the canvas.
    ScreenLayout plain = ScreenLayout::Fit(750, 1334, {}, ScreenFit{});
    // A default ScreenFit leaves the scale at 1 on this screen. With kGame the same screen would
    // have to show 900 points across, giving 750 / 900 = 0.83.
    EXPECT_EQ(plain.visible, ScreenLayout::kReference);
    EXPECT_EQ(plain.scale, 1);
}

class ScreenAnchorTest : public EngineFixture {
protected:
    // Parses the JSON and puts an instance of it under the scene's root. A parse failure is
    // recorded with EXPECT and returned as null, because ASSERT cannot be used in a function that
    // returns a value; callers must check the result.
    eng::Node* Make(const char* json) {
        std::string error;
        auto t = eng::Template::Parse(json, "scenes/game.json", error);
        EXPECT_TRUE(t) << error;
        return t ? t->InstantiateNamed(scene->Root()) : nullptr;
    }
    void Show(const ScreenLayout& l) {
        eng::Camera* camera = eng::Camera::Main(*scene);
        ASSERT_TRUE(camera);
        // ApplyAll is given the scene and not the layout, so the camera must hold the new layout
        // first. Anchors are run only when SetScreen returns true.
        if (camera->SetScreen(l, {}, {0, 0})) eng::ScreenAnchor::ApplyAll(*scene);
    }
    static void ExpectAt(const eng::Node* n, Vec2 local, Vec2 size, const char* what) {
        EXPECT_NEAR(n->LocalPosition().x, local.x, 0.01f) << what;
        EXPECT_NEAR(n->LocalPosition().y, local.y, 0.01f) << what;
        const auto* rect = n->GetComponent<eng::RectTransform>();
        // A node without a RectTransform has no size to compare, so the size passed for it is
        // ignored, as with the panel below.
        if (!rect) return;
        EXPECT_NEAR(rect->Width(), size.x, 0.01f) << what;
        EXPECT_NEAR(rect->Height(), size.y, 0.01f) << what;
    }
};

TEST_F(ScreenAnchorTest, WidgetsFollowTheSafeEdgesAndCoversReachTheScreensEdges) {
    eng::Node* canvas =
        Make(R"({"name": "Canvas", "scale": 0.01, "components": [{"type": "Camera"}], "children": [
      {"name": "panel", "components": [{"type": "ScreenAnchor", "follow": ["middle"]}], "children": [
        {"name": "dim", "rect": {"size": [750, 1334], "pivot": [0.5, 0]},
         "components": [{"type": "ScreenAnchor", "extend": ["left", "right", "top", "bottom"]}]},
        {"name": "window", "pos": [0, 700], "rect": {"size": [600, 400]}}]},
      {"name": "hud", "pos": [0, 1286], "rect": {"size": [750, 96]},
       "components": [{"type": "ScreenAnchor", "follow": ["top"], "extend": ["left", "right"], "extendTo": "column"}],
       "children": [
         {"name": "exit", "pos": [325, 4], "rect": {"size": [88, 88]}, "components": [{"type": "ScreenAnchor", "follow": ["right"]}]},
         {"name": "bottomNote", "pos": [0, -1250], "components": [{"type": "ScreenAnchor", "follow": ["bottom"]}]}]},
      {"name": "later", "active": false, "pos": [0, 36], "components": [{"type": "ScreenAnchor", "follow": ["bottom"]}]}
    ]})");
    ASSERT_TRUE(canvas);
    ScreenLayout phone = ScreenLayout::Fit(390, 844, {47, 0, 34, 0}, kGame);
    Show(phone);
    const CanvasBox& safe = phone.safe;
    eng::Node* hud = canvas->FindChild("hud");
    // The bar keeps its authored distance from the top: 1334 - 1286 = 48, so it lands at 1484 - 48
    // = 1436. Its width becomes the column's, 450 either side on this phone.
    ExpectAt(hud, {0, 1286 + safe.maxY - 1334}, {900, 96},
             "the top bar under the notch, as wide as the column");
    // The button stays 50 inside the edge: 375 - 325 before, 450 - 400 now. Its y is still 4
    // because the bar's own rise already carries it.
    ExpectAt(hud->FindChild("exit"), {325 + 75, 4}, {88, 88},
             "its button at the right edge, still in the bar");
    // Its authored canvas height is 1286 - 1250 = 36. Position() is in world units, and the canvas
    // scale of 0.01 makes the factor of 100 necessary.
    EXPECT_NEAR(hud->FindChild("bottomNote")->Position().y * 100, safe.minY + 36, 0.01f)
        << "a child that follows the bottom goes there whatever its parent did";
    eng::Node* panel = canvas->FindChild("panel");
    // 667 is half the reference height, so this is how far the safe area's middle has moved:
    // (-276.8 + 1484) / 2 - 667 = -63.4.
    float middle = (safe.minY + safe.maxY) / 2 - 667;
    ExpectAt(panel, {0, middle}, {0, 0}, "a menu centred in the safe area");
    eng::Node* dim = panel->FindChild("dim");
    // The pivot is on the cover's lower edge, so its position is that edge. It goes 2 past the
    // screen on each side, hence 900 + 4 = 904 for the width, and the panel's own shift must not
    // drag it off the edge.
    EXPECT_NEAR(dim->Position().y * 100, phone.visible.minY - 2, 0.01f)
        << "the cover reaches the screen's bottom";
    EXPECT_NEAR(dim->GetComponent<eng::RectTransform>()->Width(), 904, 0.01f)
        << "and its sides (a hair past)";
    EXPECT_NEAR(dim->GetComponent<eng::RectTransform>()->Height(), phone.visible.Height() + 4, 0.01f);

    // A node shown later takes its place when it is shown; a new shape moves everything again.
    eng::Node* later = canvas->FindChild("later");
    later->SetActive(true);
    EXPECT_NEAR(later->LocalPosition().y, safe.minY + 36, 0.01f);
    Show(ScreenLayout{});
    // The authored numbers must come back exactly as they were. If a shift were added to the
    // previous one instead of being measured from the authored place, the bar would not return to
    // 1286.
    ExpectAt(hud, {0, 1286}, {750, 96}, "back on the reference screen");
    ExpectAt(hud->FindChild("exit"), {325, 4}, {88, 88}, "the button too");
    EXPECT_NEAR(later->LocalPosition().y, 36, 0.01f);
}

TEST_F(ScreenAnchorTest, ASideThatIsNoSideIsAContentError) {
    std::string error;
    auto t =
        eng::Template::Parse(R"({"name": "n", "components": [{"type": "ScreenAnchor", "follow": ["up"]}]})",
                             "templates/n.json", error);
    EXPECT_FALSE(t);
    EXPECT_NE(error.find("\"up\" is not a side"), std::string::npos) << error;
}

TEST_F(ScreenAnchorTest, ARoundButtonTakesTapsInItsCircleAndMarginOnly) {
    eng::Node* canvas = Make(R"({"name": "Canvas", "scale": 0.01, "children": [
      {"name": "btn", "pos": [300, 900], "rect": {"size": [100, 100], "raycast": true, "hitShape": "circle", "hitMargin": 8}}]})");
    ASSERT_TRUE(canvas);
    const auto* rect = canvas->FindChild("btn")->GetComponent<eng::RectTransform>();
    auto at = [](float x, float y) { return eng::Vec3{x / 100, y / 100, 0}; };
    // The button has a radius of 50 and a margin of 8, so taps count up to 58 from its centre. The
    // point 38, 38 away is at 53.7 and counts; the point 45, 45 away is at 63.6 and does not,
    // though it lies within the rectangle's 50 on both axes.
    EXPECT_TRUE(rect->TakesTapAt(at(300, 900)));
    EXPECT_TRUE(rect->TakesTapAt(at(300 + 57, 900))) << "inside the finger's margin";
    EXPECT_FALSE(rect->TakesTapAt(at(300 + 59, 900))) << "beyond it";
    EXPECT_TRUE(rect->TakesTapAt(at(300 + 38, 900 + 38))) << "inside the circle";
    EXPECT_FALSE(rect->TakesTapAt(at(300 + 45, 900 + 45))) << "the rectangle's corner, outside the circle";
    EXPECT_TRUE(rect->ContainsWorld(at(300 + 45, 900 + 45))) << "which the rectangle itself contains";
}
