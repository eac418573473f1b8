/*
 * Checks the draw list that is built from a scene tree: which nodes give a command, in what order,
 * and with which corners, colours, clips and texts. The fixture makes a canvas root and helpers
 * that add boxes to it; Build then collects the commands, and the tests compare them with
 * hand-worked numbers. Expected positions are in canvas units with y upward, while texture
 * coordinates run downward from the top. A second fixture adds a rig and its sprite in a temporary
 * overlay folder for the skeleton test, and the fill cases run through one parameterised test.
 */
#include "engine/host/DrawList.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/input/Camera.h"
#include "engine/scene/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineFixture.h"

namespace {

using eng::Color;
using eng::DrawCommand;
using eng::DrawKind;
using eng::Node;
using eng::Vec2;

constexpr float kEps = 1e-3f;

}  // namespace

// A canvas root at the world origin scaled 0.01, as the game's scene has it.
class DrawListTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = scene->CreateNode("Canvas");
        // Nodes below the root are laid out in canvas units, and this scale makes 100 of them one
        // world unit. The positions the tests expect leave the factor out, so the list has to undo
        // it.
        canvas->SetLocalScale({0.01f, 0.01f, 1});
    }

    // A node with a rectangle and an image of that colour (and no sprite).
    eng::Image* BoxImage(Node* parent, const std::string& name, Vec2 pos = {0, 0}, Vec2 size = {100, 100},
                         Color color = Color::White()) {
        // The position is in the parent's units. As the pivot is left alone, the rectangle lies
        // centred on that point: the dial of the fill test, at x 50 and 200 wide, runs from -50 to
        // 150.
        Node* n = scene->CreateNode(name, parent);
        n->SetLocalPosition({pos.x, pos.y, 0});
        n->AddComponent<eng::RectTransform>()->SetSize(size);
        auto* image = n->AddComponent<eng::Image>();
        image->SetColor(color);
        return image;
    }
    Node* Box(Node* parent, const std::string& name, Vec2 pos = {0, 0}, Vec2 size = {100, 100},
              Color color = Color::White()) {
        return BoxImage(parent, name, pos, size, color)->GetNode();
    }

    std::vector<DrawCommand> Build() {
        // The commands are copied out because the list that holds them ends with this function.
        // Their node pointers still lead into the scene, so they hold while the nodes live.
        eng::DrawList list;
        list.Build(*scene);
        return {list.Commands().begin(), list.Commands().end()};
    }

    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const DrawCommand& cmd : Build())
            names.push_back(cmd.node->Name());
        return names;
    }

    Node* canvas = nullptr;
};

TEST_F(DrawListTest, LaterSiblingsDrawOverEarlierOnesAndHigherLayersOverEveryLowerOne) {
    // The toasts come first in the tree but their layer puts them over every panel.
    Node* messgeRoot = scene->CreateNode("messgeRoot", canvas);
    messgeRoot->SetSortingLayer(10);
    Node* toast = Box(messgeRoot, "toast");
    Box(toast, "toastText");
    Node* panelRoot = scene->CreateNode("panelRoot", canvas);
    Node* panelA = Box(panelRoot, "panelA");
    Box(panelA, "buttonA");
    Box(panelRoot, "panelB");
    Node* overlay = Box(canvas, "overlay");
    overlay->SetSortingLayer(3);

    // First by layer, 0 then 3 then 10, and within one layer in tree order, a parent before its
    // children. The root nodes without an image leave no command.
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"panelA", "buttonA", "panelB", "overlay", "toast", "toastText"}));
    for (const DrawCommand& cmd : Build()) {
        if (cmd.node->Name() == "toastText") {
            EXPECT_EQ(cmd.layer, 10);
        }
    }

    // Moving a panel to the front of its siblings draws it under the other.
    panelA->SetAsLastSibling();
    // As the last sibling, panelA now comes after panelB and so is drawn over it, and its button
    // moves along with it.
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"panelB", "panelA", "buttonA", "overlay", "toast", "toastText"}));
}

// Everything a renderer reads of a command, to set a list built again beside a new one.
static void ExpectSameCommands(std::span<const DrawCommand> built, std::span<const DrawCommand> fresh) {
    // The sizes must match before the loop indexes both spans, so this assertion stops the
    // comparison. It returns from this helper only, and the calling test goes on to its next step.
    ASSERT_EQ(built.size(), fresh.size());
    for (size_t i = 0; i < built.size(); ++i) {
        const DrawCommand &a = built[i], &b = fresh[i];
        SCOPED_TRACE(b.node->Name());
        EXPECT_EQ(a.node, b.node);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.texture, b.texture);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.greyed, b.greyed);
        EXPECT_EQ(a.layer, b.layer);
        EXPECT_EQ(a.clipped, b.clipped);
        EXPECT_EQ(a.indices, b.indices);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        for (size_t v = 0; v < a.vertices.size(); ++v) {
            // Compared exactly, without a tolerance: both lists come from the same scene by the
            // same steps, so a difference points to something left from an earlier build.
            EXPECT_EQ(a.vertices[v].position, b.vertices[v].position);
            EXPECT_EQ(a.vertices[v].uv, b.vertices[v].uv);
        }
        EXPECT_EQ(a.text.text, b.text.text);
        EXPECT_EQ(a.text.fontSize, b.text.fontSize);
        EXPECT_EQ(a.text.bold, b.text.bold);
    }
}

TEST_F(DrawListTest, AListBuiltAgainAfterTheSceneChangedKeepsNothingOfTheLastBuild) {
    // Layers that need sorting, a long text and a radial fill, so that the kept commands have
    // moved and hold more than the next build needs.
    Node* toasts = scene->CreateNode("toasts", canvas);
    toasts->SetSortingLayer(10);
    eng::Image* dial = BoxImage(toasts, "dial");
    dial->SetFillMethod(eng::FillMethod::Radial);
    dial->SetFillAmount(0.6f);
    dial->SetGreyed(true);
    Node* title = scene->CreateNode("title", canvas);
    title->AddComponent<eng::RectTransform>()->SetSize({300, 80});
    auto* label = title->AddComponent<eng::Label>();
    label->SetText("守城守城守城守城守城守城");
    label->SetBold(true);
    Node* panel = Box(canvas, "panel", {5, 5}, {50, 50}, {1, 0, 0, 1});

    // This one list lives through all the steps and could carry leftovers along, while fresh below
    // starts empty each time and gives the reference.
    eng::DrawList list;
    // The steps add up, each starting from the scene the last one left. The empty first step
    // covers the first build; the next ones shorten a text and drop a fill, remove the need for
    // sorting, take a command away, change the order, and at the end bring a layer back with an
    // empty text.
    const std::vector<std::function<void()>> changes{
        [] {},
        [&] {
            label->SetText("城");
            label->SetBold(false);
            dial->SetFillMethod(eng::FillMethod::None);
            dial->SetGreyed(false);
        },
        [&] { toasts->SetSortingLayer(0); },
        [&] { panel->SetActive(false); },
        [&] { title->SetAsFirstSibling(); },
        [&] {
            toasts->SetSortingLayer(4);
            panel->SetActive(true);
            label->SetText("");
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        list.Build(*scene);
        eng::DrawList fresh;
        fresh.Build(*scene);
        ExpectSameCommands(list.Commands(), fresh.Commands());
    }
    list.Clear();
    EXPECT_TRUE(list.Commands().empty());
}

TEST_F(DrawListTest, SkipsInactiveNodesDisabledComponentsAndFadedGroups) {
    Node* hidden = Box(canvas, "hidden");
    Box(hidden, "underHidden");
    hidden->SetActive(false);
    BoxImage(canvas, "disabledImage")->SetEnabled(false);
    Node* faded = Box(canvas, "faded");
    // A group at alpha 0 takes its whole subtree out, not just its own image.
    faded->AddComponent<eng::CanvasGroup>()->alpha = 0;
    Box(faded, "underFaded");
    Node* outer = scene->CreateNode("outer", canvas);
    outer->AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
    Node* inner = Box(outer, "inner", {0, 0}, {10, 10}, Color{1, 0, 0, 0.8f});
    // A node's own group and the one above it multiply: 0.8 * 0.5 * 0.5 = 0.2.
    inner->AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
    Box(canvas, "clear", {0, 0}, {10, 10}, Color{1, 1, 1, 0});

    std::vector<DrawCommand> cmds = Build();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].node->Name(), "inner");
    EXPECT_EQ(cmds[0].kind, DrawKind::Solid);
    EXPECT_NEAR(cmds[0].color.a, 0.8f * 0.5f * 0.5f, kEps);
    EXPECT_NEAR(cmds[0].color.r, 1, kEps);

    hidden->SetActive(true);
    EXPECT_EQ(Order(), (std::vector<std::string>{"hidden", "underHidden", "inner"}));
}

TEST_F(DrawListTest, FrameAnimationFadeAppliesToEverythingUnderIt) {
    std::string error;
    auto tmpl = eng::Template::Parse(R"({"name": "toast", "components": [
        {"type": "FrameAnimation", "alpha": [{"t": 0, "v": 1}, {"t": 1, "v": 0}],
         "position": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [0, 100]}]}],
        "children": [
          {"name": "bg", "rect": {"size": [200, 60]}, "components": [{"type": "Image", "color": [0, 0, 0, 0.8]}]},
          {"name": "Text", "rect": {"size": [200, 60]}, "components": [{"type": "Label", "text": "金币不足"}]}]})",
                                     "toast.json", error);
    ASSERT_TRUE(tmpl) << error;
    tmpl->Instantiate(canvas);
    // The tracks run from 0 to 1 second, so half the fade in 30 frames means 60 frames a second.
    Frames(30);  // half of the fade

    std::vector<DrawCommand> cmds = Build();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, DrawKind::Solid);
    // A wide margin, since the animation may stand a frame away from the exact half; one frame
    // moves alpha by 1/60, about 0.017.
    EXPECT_NEAR(cmds[0].color.a, 0.8f * 0.5f, 0.02f);
    EXPECT_EQ(cmds[1].kind, DrawKind::Text);
    EXPECT_NEAR(cmds[1].color.a, 0.5f, 0.02f);
    // Risen with it: the background's lower edge was at -30.
    float lowest = 1e9f;
    for (const eng::DrawVertex& v : cmds[0].vertices)
        lowest = std::min(lowest, v.position.y);
    // The background is 60 high and centred, so its lower edge starts at -30; half of the rise of
    // 100 adds 50, giving 20.
    EXPECT_NEAR(lowest, -30 + 50, 2);
}

TEST_F(DrawListTest, AnImageNamingAMissingSpriteDrawsNothingAndOneWithoutASpriteDrawsItsColour) {
    std::string error;
    auto tmpl = eng::Template::Parse(R"({"name": "card", "rect": {"size": [80, 60]}, "children": [
        {"name": "art", "rect": {"size": [80, 60]},
         "components": [{"type": "Image", "atlas": "noSuchAtlas", "sprite": "noSuchSprite"}]},
        {"name": "back", "rect": {"size": [80, 60]},
         "components": [{"type": "Image", "color": [0.2, 0.4, 0.6, 1]}]}]})",
                                     "card.json", error);
    ASSERT_TRUE(tmpl) << error;
    tmpl->Instantiate(canvas);

    std::vector<DrawCommand> cmds = Build();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].node->Name(), "back");
    EXPECT_EQ(cmds[0].kind, DrawKind::Solid);
    EXPECT_TRUE(cmds[0].texture.empty());
    EXPECT_NEAR(cmds[0].color.b, 0.6f, kEps);
    EXPECT_NEAR(cmds[0].Area(), 80 * 60, 0.5f);
}

TEST_F(DrawListTest, QuadCornersFollowTheWorldTransformAndThePivot) {
    Node* parent = scene->CreateNode("parent", canvas);
    parent->SetLocalPosition({100, 200, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    eng::Image* image = BoxImage(parent, "image", {0, 0}, {40, 20});
    image->GetNode()->GetComponent<eng::RectTransform>()->SetPivot({0, 0});
    eng::Sprite sprite{"ui", "frame", "/nowhere/frame.svg", 40, 20};
    image->SetSprite(&sprite);

    auto check = [&](const char* when) {
        std::vector<DrawCommand> cmds = Build();
        ASSERT_EQ(cmds.size(), 1u) << when;
        const DrawCommand& cmd = cmds[0];
        EXPECT_EQ(cmd.kind, DrawKind::Sprite);
        EXPECT_EQ(cmd.texture, "/nowhere/frame.svg");
        // Counter-clockwise from the picture's lower left. Local (40, 0) is scaled by 2 to (80,
        // 0), turned by 90 degrees to (0, 80) and moved by (100, 200) to (100, 280); (40, 20) goes
        // by (-40, 80) to (60, 280).
        const Vec2 corners[] = {{100, 200}, {100, 280}, {60, 280}, {60, 200}};
        // v grows downward, so the lower left corner is (0, 1).
        const Vec2 uvs[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        ASSERT_EQ(cmd.vertices.size(), 4u) << when;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(cmd.vertices[i].position.x, corners[i].x, kEps) << when << " corner " << i;
            EXPECT_NEAR(cmd.vertices[i].position.y, corners[i].y, kEps) << when << " corner " << i;
            EXPECT_NEAR(cmd.vertices[i].uv.x, uvs[i].x, kEps) << when << " corner " << i;
            EXPECT_NEAR(cmd.vertices[i].uv.y, uvs[i].y, kEps) << when << " corner " << i;
        }
        EXPECT_NEAR(cmd.Area(), 80 * 40, 0.5f) << when;
    };
    check("standard canvas root");

    // With a camera the canvas is its root's frame, wherever that root sits in the world.
    canvas->SetLocalPosition({5, 1, 0});
    // The root now sits at world (5, 1), which would shift the corners by 500 and 100 units if
    // world positions were merely divided by 0.01. The camera makes the root's own frame the
    // reference, so the same corners are expected.
    canvas->AddComponent<eng::Camera>();
    check("canvas root moved, with a camera");
}

struct FillCase {
    const char* name;
    eng::FillMethod method;
    eng::FillOrigin origin;
    float amount;
    // The part of the unit square the fill should cover: its area, and the texture coordinates'
    // bounds (u to the right, v downward).
    float area;
    float minU, maxU, minV, maxV;
};

class DrawListFillTest : public DrawListTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(DrawListFillTest, FillCoversItsShareOfTheRectangle) {
    const FillCase& c = GetParam();
    // The box is centred at (50, 300), so it covers x -50 to 150 and y 250 to 350. Being twice as
    // wide as high, it also shows whether a radial sweep is measured in the unit square.
    eng::Image* image = BoxImage(canvas, "dial", {50, 300}, {200, 100});
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);

    std::vector<DrawCommand> cmds = Build();
    ASSERT_EQ(cmds.size(), 1u);
    const DrawCommand& cmd = cmds[0];
    EXPECT_NEAR(cmd.Area(), c.area * 200 * 100, 1.0f);
    float minU = 1, maxU = 0, minV = 1, maxV = 0;
    for (const eng::DrawVertex& v : cmd.vertices) {
        minU = std::min(minU, v.uv.x);
        maxU = std::max(maxU, v.uv.x);
        minV = std::min(minV, v.uv.y);
        maxV = std::max(maxV, v.uv.y);
        // Texture coordinates and canvas points stay in step: the picture is cut, not squeezed.
        EXPECT_NEAR(v.position.x, -50 + v.uv.x * 200, kEps);
        EXPECT_NEAR(v.position.y, 350 - v.uv.y * 100, kEps);
    }
    EXPECT_NEAR(minU, c.minU, kEps);
    EXPECT_NEAR(maxU, c.maxU, kEps);
    EXPECT_NEAR(minV, c.minV, kEps);
    EXPECT_NEAR(maxV, c.maxV, kEps);
}

using eng::FillMethod;
using eng::FillOrigin;
// Auto starts at the left for horizontal, at the bottom for vertical and at the top for radial
// fills. The radial angle is taken in the unit square and not in the stretched box: an eighth ends
// exactly in the upper right corner, a triangle of 0.5 * 0.5 / 2 = 0.125. In the 200 by 100 box a
// true 45 degrees would cover 50 * 50 / 2 = 1250 of 20000, or 0.0625.
INSTANTIATE_TEST_SUITE_P(
    Fills, DrawListFillTest,
    ::testing::Values(
        FillCase{"horizontalFromLeft", FillMethod::Horizontal, FillOrigin::Auto, 0.3f, 0.3f, 0, 0.3f, 0, 1},
        FillCase{"horizontalFromRight", FillMethod::Horizontal, FillOrigin::Right, 0.3f, 0.3f, 0.7f, 1, 0, 1},
        FillCase{"verticalFromBottom", FillMethod::Vertical, FillOrigin::Auto, 0.4f, 0.4f, 0, 1, 0.6f, 1},
        FillCase{"verticalFromTop", FillMethod::Vertical, FillOrigin::Top, 0.4f, 0.4f, 0, 1, 0, 0.4f},
        // Clockwise from the top: a quarter is the upper right quarter of the rectangle.
        FillCase{"radialQuarter", FillMethod::Radial, FillOrigin::Auto, 0.25f, 0.25f, 0.5f, 1, 0, 0.5f},
        FillCase{"radialHalf", FillMethod::Radial, FillOrigin::Auto, 0.5f, 0.5f, 0.5f, 1, 0, 1},
        FillCase{"radialEighth", FillMethod::Radial, FillOrigin::Auto, 0.125f, 0.125f, 0.5f, 1, 0, 0.5f},
        FillCase{"radialSevenEighths", FillMethod::Radial, FillOrigin::Auto, 0.875f, 0.875f, 0, 1, 0, 1},
        FillCase{"full", FillMethod::Radial, FillOrigin::Auto, 1, 1, 0, 1, 0, 1}),
    [](const ::testing::TestParamInfo<FillCase>& p) { return std::string(p.param.name); });

TEST_F(DrawListTest, AnEmptyFillDrawsNothing) {
    eng::Image* image = BoxImage(canvas, "dial");
    image->SetFillMethod(eng::FillMethod::Radial);
    // Zero must give no command at all, not one with an empty shape.
    image->SetFillAmount(0);
    EXPECT_TRUE(Build().empty());
}

TEST_F(DrawListTest, LabelsBecomeTextRunsInTheirRectangle) {
    Node* n = scene->CreateNode("title", canvas);
    n->SetLocalPosition({10, 600, 0});
    auto* rect = n->AddComponent<eng::RectTransform>();
    rect->SetSize({300, 80});
    // With the pivot at the upper left, the rectangle runs right and down from the node: x 0 to
    // 300, y -80 to 0.
    rect->SetPivot({0, 1});
    auto* label = n->AddComponent<eng::Label>();
    label->SetText("守城");
    label->SetFontSize(44);
    label->SetBold(true);
    label->SetAlign(eng::TextAlign::Left);
    label->SetWrap(true);
    label->SetColor({1, 0.5f, 0, 1});
    n->AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
    Node* empty = scene->CreateNode("empty", canvas);
    empty->AddComponent<eng::Label>();

    std::vector<DrawCommand> cmds = Build();
    ASSERT_EQ(cmds.size(), 1u);
    const DrawCommand& cmd = cmds[0];
    EXPECT_EQ(cmd.kind, DrawKind::Text);
    EXPECT_EQ(cmd.text.text, "守城");
    EXPECT_EQ(cmd.text.fontSize, 44);
    EXPECT_TRUE(cmd.text.bold);
    EXPECT_EQ(cmd.text.align, eng::TextAlign::Left);
    EXPECT_EQ(cmd.text.wrapWidth, 300);
    EXPECT_NEAR(cmd.color.a, 0.5f, kEps);
    EXPECT_NEAR(cmd.text.rectMin.x, 0, kEps);
    EXPECT_NEAR(cmd.text.rectMin.y, -80, kEps);
    EXPECT_EQ(cmd.text.rectSize, (Vec2{300, 80}));
    // The run keeps its rectangle in local units beside a transform to the canvas: (0, -80) plus
    // the node's (10, 600) is (10, 520).
    eng::Vec3 corner = cmd.text.toCanvas.Apply({0, -80, 0});
    EXPECT_NEAR(corner.x, 10, kEps);
    EXPECT_NEAR(corner.y, 520, kEps);
}

TEST_F(DrawListTest, ScrollViewContentIsClippedToItsViewport) {
    Node* list = scene->CreateNode("list", canvas);
    list->SetLocalPosition({0, 500, 0});
    Node* viewport = scene->CreateNode("Viewport", list);
    viewport->AddComponent<eng::RectTransform>()->SetSize({200, 300});
    Node* content = scene->CreateNode("Content", viewport);
    content->AddComponent<eng::RectTransform>()->SetSize({200, 1000});
    Box(content, "entry", {0, 0}, {180, 100});
    list->AddComponent<eng::ScrollView>();
    Box(canvas, "outside");

    std::vector<DrawCommand> cmds = Build();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].node->Name(), "entry");
    EXPECT_TRUE(cmds[0].clipped);
    // The viewport is centred on (0, 500) and 200 by 300, so it spans x -100 to 100 and y 350 to
    // 650. The content's height of 1000 plays no part in the clip.
    EXPECT_EQ(cmds[0].clip, (eng::CanvasRect{-100, 350, 100, 650}));
    EXPECT_FALSE(cmds[1].clipped);
}

// A two-part rig written to a scratch asset folder, so the test owns its content.
class DrawListSkeletonTest : public DrawListTest {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("drawlist_rig_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "rigs");
        std::filesystem::create_directories(dir / "atlases" / "drawListParts");
        const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)"
                          R"(<rect width="20" height="20" fill="#c8312b"/></svg>)";
        std::ofstream(dir / "atlases" / "drawListParts" / "part.svg") << svg;
        std::ofstream(dir / "rigs" / "DrawListRig.json") << R"({
            "size": [40, 60],
            "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 0, "y": 30, "rot": 90}],
            "slots": [
                {"name": "body", "bone": "root", "sprite": "drawListParts/part", "x": 0, "y": 10, "w": 20, "h": 20},
                {"name": "arm", "bone": "arm", "sprite": "drawListParts/part", "x": 0, "y": 0, "w": 10, "h": 30,
                 "pivot": [0.5, 0]},
                {"name": "hidden", "bone": "root", "sprite": "drawListParts/part", "w": 5, "h": 5, "visible": false}
            ],
            "animations": {"flash": {"duration": 1, "slots": {"body": {"color": [[0, 0.5, 0.5, 0.5, 1]]}}}}
        })";
        roots = eng::AssetSystem::Instance().Roots();
        eng::AssetSystem::Instance().SetOverlay(dir.string());
    }
    void TearDown() override {
        // The asset system is shared by the tests of the process, so it goes back to its old roots
        // before the folder is deleted.
        eng::AssetSystem::Instance().SetRoots(roots);
        std::filesystem::remove_all(dir);
        DrawListTest::TearDown();
    }
    std::filesystem::path dir;
    std::vector<std::string> roots;
};

TEST_F(DrawListSkeletonTest, EachVisiblePartIsAQuadTintedByTheRigAndTheSkeleton) {
    Node* soldier = scene->CreateNode("soldier", canvas);
    soldier->SetLocalPosition({100, 200, 0});
    auto* skeleton = soldier->AddComponent<eng::Skeleton>();
    ASSERT_TRUE(skeleton->SetRig("DrawListRig"));
    // The animation sets a colour at time 0 for the body alone, so the body is tinted although no
    // frame has run, and the arm keeps the skeleton's own tint.
    skeleton->SetAnimation(0, "flash", true);
    skeleton->color = {1, 0.5f, 1, 0.8f};

    std::vector<DrawCommand> cmds = Build();
    ASSERT_EQ(cmds.size(), 2u);  // the hidden part is left out
    for (const DrawCommand& cmd : cmds) {
        EXPECT_EQ(cmd.kind, DrawKind::SkeletonPart);
        EXPECT_EQ(cmd.texture, (dir / "atlases" / "drawListParts" / "part.svg").string());
        EXPECT_EQ(cmd.textureSize, (Vec2{20, 20}));
    }
    // The body: centred 10 above the origin, 20 x 20, its colour key times the tint.
    EXPECT_NEAR(cmds[0].color.r, 0.5f, kEps);
    EXPECT_NEAR(cmds[0].color.g, 0.25f, kEps);
    EXPECT_NEAR(cmds[0].color.a, 0.8f, kEps);
    // Vertex 0 is the lower left corner and vertex 2 the upper right: the centre (100, 210) less
    // and plus 10.
    EXPECT_NEAR(cmds[0].vertices[0].position.x, 90, kEps);
    EXPECT_NEAR(cmds[0].vertices[0].position.y, 200, kEps);
    EXPECT_NEAR(cmds[0].vertices[2].position.x, 110, kEps);
    EXPECT_NEAR(cmds[0].vertices[2].position.y, 220, kEps);
    // The arm hangs from its bone at (0, 30), turned a quarter to the left: 30 long towards -x.
    EXPECT_NEAR(cmds[1].color.r, 1, kEps);
    EXPECT_NEAR(cmds[1].Area(), 10 * 30, 0.1f);
    float minX = 1e9f;
    for (const eng::DrawVertex& v : cmds[1].vertices)
        minX = std::min(minX, v.position.x);
    // The pivot at the lower middle puts the arm's foot on the bone, so the turned part reaches 30
    // units, from x = 100 to 70.
    EXPECT_NEAR(minX, 100 - 30, kEps);
}

TEST_F(DrawListTest, ATiledImageRepeatsItsPictureAtItsOwnSizeCutToTheRectangle) {
    // A 750-unit picture centred on the origin, the rectangle 1000 wide and 400 high: the middle
    // tile whole, and a cut piece of a mirrored tile at either side, its picture turned over.
    eng::Image* image = BoxImage(canvas, "field", {0, 0}, {1000, 400});
    image->GetNode()->GetComponent<eng::RectTransform>()->SetPivot({0.5f, 0});
    eng::Sprite sprite{"field", "wall", "/nowhere/wall.svg", 750, 400};
    image->SetSprite(&sprite);
    image->SetTile(true, false);
    image->SetMirrorTiles(true);
    std::vector<DrawCommand> cmds = Build();
    ASSERT_EQ(cmds.size(), 3u);
    // Gives the left and right edge of a piece, then u at its lower left and lower right corner.
    // The u values come from fixed corners and not from minimum and maximum, which would look the
    // same for a mirrored tile.
    auto span = [](const DrawCommand& c) {
        float lo = c.vertices[0].position.x, hi = lo, ulo = c.vertices[0].uv.x, uhi = ulo;
        for (const auto& v : c.vertices) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
        ulo = c.vertices[0].uv.x;  // the lower left corner's u
        uhi = c.vertices[1].uv.x;  // the lower right corner's u
        return std::vector<float>{lo, hi, ulo, uhi};
    };
    std::vector<float> left = span(cmds[0]), middle = span(cmds[1]), right = span(cmds[2]);
    // The rectangle ends at -500 and the middle tile begins at -375; each piece is widened by 1.5
    // on both sides, hence -501.5 and -373.5.
    EXPECT_NEAR(left[0], -501.5f, kEps);
    EXPECT_NEAR(left[1], -373.5f, kEps);
    // The whole left tile would run from -1125 to -375. The cut at -500 drops 625 of its 750
    // units, and mirrored u falls from 1 to 0 along it, leaving 1 - 625 / 750 at the cut.
    EXPECT_NEAR(left[2], 1 - 625.0f / 750, kEps) << "turned over: its right edge shows the picture's left";
    EXPECT_NEAR(left[3], 0, kEps);
    EXPECT_NEAR(middle[0], -376.5f, kEps);
    EXPECT_NEAR(middle[1], 376.5f, kEps) << "each tile a hair over its neighbours";
    EXPECT_NEAR(middle[2], 0, kEps);
    EXPECT_NEAR(middle[3], 1, kEps);
    EXPECT_NEAR(right[0], 373.5f, kEps);
    EXPECT_NEAR(right[1], 501.5f, kEps);
    EXPECT_NEAR(right[2], 1, kEps) << "the mirror's seam meets the picture's right edge";
    EXPECT_NEAR(right[3], 1 - 125.0f / 750, kEps);
    for (const DrawCommand& c : cmds)
        EXPECT_EQ(c.textureSize.x, 750) << "one picture, rasterised once";
}

TEST_F(DrawListTest, AnOutlinedLabelDrawsItsOutlineUnderTheText) {
    Node* n = scene->CreateNode("damage", canvas);
    n->AddComponent<eng::RectTransform>()->SetSize({200, 50});
    auto* label = n->AddComponent<eng::Label>();
    label->SetText("-42");
    label->SetColor({1, 0.5f, 0.2f, 0.5f});
    label->SetOutline(3, {0, 0, 0, 1});
    std::vector<DrawCommand> cmds = Build();
    // Eight shifted copies for the outline, then the text itself as the last and topmost command.
    ASSERT_EQ(cmds.size(), 9u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(cmds[i].color, (Color{0, 0, 0, 0.5f})) << "the outline fades with the text";
        Vec2 moved{cmds[i].text.toCanvas.tx, cmds[i].text.toCanvas.ty};
        // The node sits at the canvas origin, so the transform's offset is the shift alone, and
        // its length is the outline width of 3 whatever the direction.
        EXPECT_NEAR(moved.Length(), 3, kEps) << i;
    }
    EXPECT_EQ(cmds[8].color, (Color{1, 0.5f, 0.2f, 0.5f}));
    EXPECT_NEAR(cmds[8].text.toCanvas.tx, 0, kEps);
}
