/*
 * Drives the pointer input with taps, presses, moves, wheel steps and text, then checks which node
 * was hit and what its component did. Both fixtures parse a scene from JSON, instantiate it under
 * the scene root and put a PointerInput over the scene. Points are given in canvas units, and the
 * scenes are laid out so that rectangles overlap where a test needs them to. Effects are observed
 * through listeners and a probe component, while the node returned by a call tells where the
 * pointer landed. The first fixture covers hit order, clicks and text focus; the second covers
 * dragging, scrolling and the slider.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Camera.h"
#include "engine/input/PointerHandler.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"

namespace {

// Stands for a game component that takes taps itself (the battlefield's tap input).
struct TapProbe : eng::Component, eng::PointerHandler {
    // Clicks are kept as whole events so that tests can check their coordinates; for presses and
    // releases a number is enough.
    ENG_COMPONENT(TapProbe)
    std::vector<eng::PointerEvent> clicks;
    int downs = 0, ups = 0;
    void OnPointerDown(const eng::PointerEvent&) override { ++downs; }
    void OnPointerUp(const eng::PointerEvent&) override { ++ups; }
    void OnPointerClick(const eng::PointerEvent& e) override { clicks.push_back(e); }
};

// The canvas root of the game's scene: scaled 0.01, with the camera, origin at the bottom centre.
// A battlefield tap area lies under everything; panels and toasts above it.
const char* kCanvas = R"({
  "name": "Canvas", "scale": 0.01, "components": [{"type": "Camera"}],
  "children": [
    {"name": "battlefield", "pos": [0, 667], "rect": {"size": [750, 1334], "raycast": true},
     "components": [{"type": "TapProbe"}]},
    {"name": "panelRoot", "children": [
      {"name": "MainPanel", "children": [
        {"name": "startGame", "pos": [0, 300], "rect": {"size": [200, 88], "raycast": true},
         "components": [{"type": "Image"}, {"type": "Button"}],
         "children": [{"name": "Text", "rect": {"size": [200, 88]}, "components": [{"type": "Label", "text": "开始"}]}]},
        {"name": "openShop", "pos": [100, 300], "rect": {"size": [200, 88], "raycast": true},
         "components": [{"type": "Button"}],
         "children": [{"name": "icon", "pos": [-60, 0], "rect": {"size": [40, 40], "raycast": true}}]},
        {"name": "plusCoinBtn", "pos": [0, 900], "rect": {"size": [88, 88], "raycast": true},
         "components": [{"type": "Button", "interactable": false}]},
        {"name": "rotated", "pos": [-300, 1000], "rot": 90, "children": [
          {"name": "promptBtn", "rect": {"size": [200, 20], "raycast": true}, "components": [{"type": "Button"}]}]},
        {"name": "cdkeyInput", "pos": [0, 1200], "rect": {"size": [300, 60], "raycast": true},
         "components": [{"type": "InputField"}]}
      ]},
      {"name": "SkillSelectPanel", "active": false, "children": [
        {"name": "card0", "pos": [0, 600], "rect": {"size": [200, 300], "raycast": true}, "components": [{"type": "Button"}]},
        {"name": "noClick", "pos": [0, 667], "rect": {"size": [750, 1334], "raycast": true}}
      ]}
    ]},
    {"name": "messgeRoot", "layer": 1, "children": [
      {"name": "toast", "pos": [0, 900], "rect": {"size": [400, 60], "raycast": true}}
    ]},
    {"name": "hidden", "active": false, "children": [
      {"name": "ghostBtn", "pos": [0, 100], "rect": {"size": [200, 88], "raycast": true}, "components": [{"type": "Button"}]}]}
  ]
})";

}  // namespace

// Positions add up from parent to child: icon at (-60, 0) inside openShop at (100, 300) is centred
// on (40, 300) and reaches from x 20 to 60. The battlefield covers x -375 to 375 and y 0 to 1334,
// so a point in that range that misses everything else lands there. Moving a node in the JSON
// means recomputing the points used below.
class PointerInputTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The JSON names TapProbe as a component type, so the type is registered before the
        // template is parsed and instantiated.
        eng::ComponentRegistry::Instance().Register<TapProbe>("TapProbe");
        std::string error;
        auto t = eng::Template::Parse(kCanvas, "scenes/game.json", error);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on
        // canvas and input being set.
        ASSERT_TRUE(t) << error;
        canvas = t->InstantiateNamed(scene->Root());
        input = std::make_unique<eng::PointerInput>(*scene);
        battlefield = canvas->Find("battlefield")->GetComponent<TapProbe>();
    }
    // Paths start below the canvas and leave out its own name. Nodes under inactive parents must
    // be found too, as tests attach counters to hidden buttons.
    eng::Node* N(const char* path) { return canvas->Find(path); }
    // Counts the clicks of a button from now on.
    int* Count(const char* path) {
        // Each counter has its own heap allocation, so the pointer held by the listener and the
        // caller stays valid when the vector grows.
        auto* counter = new int(0);
        counters.emplace_back(counter);
        N(path)->GetComponent<eng::Button>()->AddListener([counter] { ++*counter; });
        return counter;
    }

    eng::Node* canvas = nullptr;
    std::unique_ptr<eng::PointerInput> input;
    TapProbe* battlefield = nullptr;
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(PointerInputTest, TapReachesTheTopmostRaycastTarget) {
    int* start = Count("panelRoot/MainPanel/startGame");
    int* shop = Count("panelRoot/MainPanel/openShop");
    // The two buttons overlap between x 0 and 100; the later sibling is drawn over the earlier.
    EXPECT_EQ(input->Tap({80, 300}), N("panelRoot/MainPanel/openShop"));
    // x 80 lies inside both buttons but right of the icon, which ends at 60, so only the order of
    // the siblings decides.
    EXPECT_EQ(*shop, 1);
    EXPECT_EQ(*start, 0);
    // The label over startGame is not a target; the tap reaches the button under it.
    EXPECT_EQ(input->Tap({-50, 300}), N("panelRoot/MainPanel/startGame"));
    EXPECT_EQ(*start, 1);
    // A raycast child without a handler passes the tap to the button above it.
    EXPECT_EQ(input->Tap({40, 300}), N("panelRoot/MainPanel/openShop/icon"));
    // The call returns the icon, which was hit, while the click is counted on its parent: the hit
    // node and the node that handles the tap can differ.
    EXPECT_EQ(*shop, 2);
    // Away from every panel the battlefield takes it.
    EXPECT_EQ(input->Tap({300, 100}), N("battlefield"));
    EXPECT_EQ(battlefield->clicks.size(), 1u);
    // One click on startGame and two on openShop: the battlefield tap added none.
    EXPECT_EQ(*start + *shop, 3);
}

TEST_F(PointerInputTest, HandlerGetsTheCanvasAndWorldPoint) {
    input->Tap({300, 100});
    ASSERT_EQ(battlefield->clicks.size(), 1u);
    EXPECT_EQ(battlefield->clicks[0].position, (eng::Vec2{300, 100}));
    // The canvas is scaled by 0.01, so canvas point (300, 100) is world point (3, 1). The
    // comparison has a tolerance because the scaling is done in floating point.
    EXPECT_NEAR(battlefield->clicks[0].world.x, 3.0f, 1e-5);
    EXPECT_NEAR(battlefield->clicks[0].world.y, 1.0f, 1e-5);
    // A tap is a full press and release, so the handler hears down and up once each besides the
    // click.
    EXPECT_EQ(battlefield->downs, 1);
    EXPECT_EQ(battlefield->ups, 1);
}

TEST_F(PointerInputTest, HigherSortingLayerIsOverLaterNodes) {
    // The toast sits under messgeRoot, in layer 1: over the plusCoinBtn drawn in layer 0.
    int* coin = Count("panelRoot/MainPanel/plusCoinBtn");
    // The JSON makes this button non-interactable. Without this call it would still be hit below,
    // but the count would stay 0.
    N("panelRoot/MainPanel/plusCoinBtn")->GetComponent<eng::Button>()->SetInteractable(true);
    // Both rectangles contain (0, 900). The raycast only asks for the target and sends no click,
    // so the count still starts from 0 for the tap.
    EXPECT_EQ(input->RaycastAt({0, 900}), N("messgeRoot/toast"));
    N("messgeRoot/toast")->SetActive(false);
    EXPECT_EQ(input->Tap({0, 900}), N("panelRoot/MainPanel/plusCoinBtn"));
    EXPECT_EQ(*coin, 1);
}

TEST_F(PointerInputTest, CoverNodeSwallowsTheTap) {
    // The panel is inactive in the JSON. Once shown, its noClick node comes after card0 among the
    // siblings and covers the whole battlefield area, so it lies over the card as well.
    N("panelRoot/SkillSelectPanel")->SetActive(true);
    int* card = Count("panelRoot/SkillSelectPanel/card0");
    // Click aims at the node's place on the canvas but goes through the normal hit test, so it
    // returns whatever is on top there and not necessarily the node asked for.
    EXPECT_EQ(input->Click(N("panelRoot/SkillSelectPanel/card0")), N("panelRoot/SkillSelectPanel/noClick"));
    EXPECT_EQ(*card, 0);
    EXPECT_TRUE(battlefield->clicks.empty()) << "nothing under the cover hears the tap";
    N("panelRoot/SkillSelectPanel/noClick")->SetActive(false);
    // With the cover gone the same call reaches the card, which shows that the cover alone held
    // the first one back.
    EXPECT_EQ(input->Click(N("panelRoot/SkillSelectPanel/card0")), N("panelRoot/SkillSelectPanel/card0"));
    EXPECT_EQ(*card, 1);
}

TEST_F(PointerInputTest, InactiveButtonIsNeverHit) {
    int* ghost = Count("hidden/ghostBtn");
    int* card = Count("panelRoot/SkillSelectPanel/card0");
    // ghostBtn is active itself but its parent is not; card0's panel is hidden.
    EXPECT_EQ(input->Tap({0, 100}), N("battlefield"));
    // card0 would span y 450 to 750 here if its panel were shown.
    EXPECT_EQ(input->Tap({0, 600}), N("battlefield"));
    EXPECT_EQ(*ghost + *card, 0);
    EXPECT_EQ(battlefield->clicks.size(), 2u);
    N("panelRoot/MainPanel/startGame")->SetActive(false);
    // x -50 is left of openShop, which starts at 0, so with startGame gone only the battlefield
    // remains.
    EXPECT_EQ(input->RaycastAt({-50, 300}), N("battlefield"));
}

TEST_F(PointerInputTest, NonInteractableButtonTakesTheTapAndDoesNothing) {
    int* coin = Count("panelRoot/MainPanel/plusCoinBtn");
    // The toast lies over the button in a higher layer and would take the click instead.
    N("messgeRoot/toast")->SetActive(false);
    EXPECT_EQ(input->Click(N("panelRoot/MainPanel/plusCoinBtn")), N("panelRoot/MainPanel/plusCoinBtn"));
    EXPECT_EQ(*coin, 0);
    // A button that ignores the tap still stops it: the battlefield beneath must not react.
    EXPECT_TRUE(battlefield->clicks.empty());
}

TEST_F(PointerInputTest, ReleaseOnAnotherTargetIsNoClick) {
    int* start = Count("panelRoot/MainPanel/startGame");
    input->Press({-50, 300});
    // The press was on startGame and the release is over the battlefield. A click needs both on
    // the same target, so neither gets one.
    input->Release({300, 100});
    EXPECT_EQ(*start, 0);
    EXPECT_TRUE(battlefield->clicks.empty());
}

TEST_F(PointerInputTest, HitTestFollowsRotatedParents) {
    // promptBtn is 200 wide and 20 tall, but its parent is turned a quarter: it stands upright.
    eng::Node* prompt = N("panelRoot/MainPanel/rotated/promptBtn");
    ASSERT_TRUE(prompt);
    // Turned by 90 degrees, the button covers x -310 to -290 and y 900 to 1100. This point is 80
    // above the centre and would miss the unturned shape, which is only 20 tall.
    EXPECT_EQ(input->RaycastAt({-300, 1080}), prompt);
    // The reverse case: 80 to the right of the centre is inside the unturned 200 width but outside
    // the upright button.
    EXPECT_EQ(input->RaycastAt({-220, 1000}), N("battlefield"));
    eng::Vec2 centre = input->CanvasCenterOf(prompt);
    EXPECT_NEAR(centre.x, -300, 1e-3);
    EXPECT_NEAR(centre.y, 1000, 1e-3);
}

TEST_F(PointerInputTest, TextGoesToTheFocusedFieldUntilATapElsewhere) {
    auto* field = N("panelRoot/MainPanel/cdkeyInput")->GetComponent<eng::InputField>();
    ASSERT_TRUE(field);
    // No field has the focus yet, so this text is dropped and not kept for the field focused
    // later.
    input->TextInput("lost");
    EXPECT_EQ(field->Text(), "");
    input->Click(field->GetNode());
    EXPECT_TRUE(field->IsFocused());
    input->TextInput("VIP");
    // A composition is provisional input. The text committed next replaces it; if it were kept,
    // the result would hold the first character twice.
    input->TextComposition("礼");
    input->TextInput("礼包");
    // Removes one whole character, which is three bytes in UTF-8, not a single byte.
    input->Backspace();
    EXPECT_EQ(field->Text(), "VIP礼");
    input->Tap({300, 100});
    EXPECT_FALSE(field->IsFocused());
    input->TextInput("x");
    EXPECT_EQ(field->Text(), "VIP礼");
}

// The list spans y 450 to 750. Content hangs from the top edge by its pivot, so item0 covers 650
// to 750 and item1 550 to 650. Content is 1000 tall in a view of 300, which leaves 700 to scroll.
class PointerDragTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string error;
        auto t = eng::Template::Parse(R"({
          "name": "Canvas", "scale": 0.01, "components": [{"type": "Camera"}],
          "children": [
            {"name": "skillItemRoot", "pos": [0, 600], "rect": {"size": [600, 300], "raycast": true},
             "components": [{"type": "ScrollView"}],
             "children": [{"name": "Viewport", "pos": [0, 150], "rect": {"size": [600, 300], "pivot": [0.5, 1]},
               "children": [{"name": "Content", "rect": {"size": [600, 1000], "pivot": [0.5, 1]}, "children": [
                 {"name": "item0", "pos": [0, -50], "rect": {"size": [600, 100], "raycast": true}, "components": [{"type": "Button"}]},
                 {"name": "item1", "pos": [0, -150], "rect": {"size": [600, 100], "raycast": true}, "components": [{"type": "Button"}]}
               ]}]}]},
            {"name": "musicSlider", "pos": [0, 200], "rect": {"size": [200, 40], "raycast": true},
             "components": [{"type": "Slider", "min": 0, "max": 1}]}
          ]})",
                                      "scenes/shop.json", error);
        ASSERT_TRUE(t) << error;
        canvas = t->InstantiateNamed(scene->Root());
        input = std::make_unique<eng::PointerInput>(*scene);
        view = canvas->Find("skillItemRoot")->GetComponent<eng::ScrollView>();
        // Records each scroll notification separately, so that a test can check both their sum and
        // their sizes.
        view->AddListener([this](eng::Vec2 v) { moves.push_back(v); });
        // The listeners keep the item pointer after the loop ends, which works because it points
        // to a string literal.
        for (const char* item : {"item0", "item1"})
            canvas->Find(std::string("skillItemRoot/Viewport/Content/") + item)
                ->GetComponent<eng::Button>()
                ->AddListener([this, item] { clicks.push_back(item); });
    }
    eng::Node* canvas = nullptr;
    std::unique_ptr<eng::PointerInput> input;
    eng::ScrollView* view = nullptr;
    std::vector<eng::Vec2> moves;
    std::vector<std::string> clicks;
};

TEST_F(PointerDragTest, DragOverAnEntryScrollsTheListAndDoesNotClick) {
    EXPECT_EQ(input->RaycastAt({0, 700}), canvas->Find("skillItemRoot/Viewport/Content/item0"));
    input->Press({0, 700});
    input->Move({0, 705});  // within the drag threshold: still a tap
    EXPECT_FALSE(input->Dragging());
    // 20 from the press point passes the threshold, and from here on the gesture is a drag and can
    // no longer click the entry.
    input->Move({0, 720});
    EXPECT_TRUE(input->Dragging());
    input->Move({0, 750});
    input->Release({0, 750});
    EXPECT_TRUE(clicks.empty());
    // The offset is measured from the press, 750 - 700 = 50, so the distance covered before the
    // drag began is not lost.
    EXPECT_EQ(view->ContentPosition(), (eng::Vec2{0, 50}));
    float total = 0;
    for (eng::Vec2 m : moves)
        total += m.y;
    // The notified steps must add up to the full offset, or a listener that sums them would drift
    // away from the list.
    EXPECT_FLOAT_EQ(total, 50);
    for (eng::Vec2 m : moves)
        EXPECT_GT(std::abs(m.y), 3) << "each notification moves the list's entries";

    // The list is held at its ends.
    input->Press({0, 700});
    // 600 downwards from an offset of 50 would give -550; the offset stops at 0.
    input->Move({0, 100});
    input->Release({0, 100});
    EXPECT_EQ(view->ContentPosition(), (eng::Vec2{0, 0}));

    // A tap that wobbles less than the threshold is still a click, and scrolls nothing.
    eng::Vec2 item1 = input->CanvasCenterOf(canvas->Find("skillItemRoot/Viewport/Content/item1"));
    input->Press(item1);
    // (3, 4) is a distance of 5, the same as the first move above that did not start a drag.
    input->Move(item1 + eng::Vec2{3, 4});
    input->Release(item1 + eng::Vec2{3, 4});
    EXPECT_EQ(clicks, (std::vector<std::string>{"item1"}));
    EXPECT_EQ(view->ContentPosition(), (eng::Vec2{0, 0}));
}

TEST_F(PointerDragTest, WheelScrollsTheViewUnderThePointer) {
    input->Wheel({0, 700}, -1);  // towards the player: further down the list
    EXPECT_EQ(view->ContentPosition(), (eng::Vec2{0, view->wheelStep}));
    input->Wheel({0, 100}, -1);  // nothing scrolls there
    // The offset keeps the value from the first wheel step, as the second one was outside the
    // view.
    EXPECT_EQ(view->ContentPosition(), (eng::Vec2{0, view->wheelStep}));
}

TEST_F(PointerDragTest, SliderFollowsPressAndDrag) {
    auto* slider = canvas->Find("musicSlider")->GetComponent<eng::Slider>();
    ASSERT_TRUE(slider);
    // The slider spans x -100 to 100, so x 50 is 150 of 200 along it, or 0.75. The press alone
    // sets the value, with no drag needed.
    input->Press({50, 200});
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    input->Move({-50, 200});
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    // Far outside the slider, yet it still follows the pointer that was pressed on it, and the
    // value is clamped to its minimum.
    input->Move({-400, 200});
    input->Release({-400, 200});
    EXPECT_EQ(slider->Value(), 0);
}
