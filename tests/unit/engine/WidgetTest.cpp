/*
 * Exercises the UI components one at a time on a headless scene, checking their state, geometry
 * and the notifications they send. Most tests build a small node tree, from inline JSON or with
 * CreateNode, attach a listener that appends to a local log, drive the component by direct calls
 * and compare the log with the exact expected sequence. Case tables cover the numeric rules of
 * sliders, text measuring, text scale and image fill. The text scale, the installed text measurer
 * and the focused input field are reached through static calls, so they are shared beyond a single
 * node and a change to one can affect other widgets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/HeadlessTextMeasurer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextScaleLayout.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Utf8.h"
#include "support/EngineFixture.h"

class WidgetTest : public EngineFixture {
protected:
    // Parses the JSON as a template and places one instance under the scene root. A parse failure
    // is recorded with the parser's message and returns null, so callers assert on the node or
    // component before using it.
    eng::Node* Instantiate(const char* json) {
        std::string error;
        auto t = eng::Template::Parse(json, "templates/Widget.json", error);
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_TRUE(t) << error;
        return t ? t->Instantiate(scene->Root()) : nullptr;
    }
};

// Listeners run in the order they were added, and RemoveAllListeners drops them all at once.
TEST_F(WidgetTest, ButtonHandlersAreRemovedAndRebound) {
    eng::Node* n = scene->CreateNode("startGame");
    auto* button = n->AddComponent<eng::Button>();
    ASSERT_TRUE(button);
    std::vector<std::string> log;
    button->AddListener([&] { log.push_back("a"); });
    button->AddListener([&] { log.push_back("b"); });
    button->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    // A panel shown again clears its buttons before binding, so a handler never doubles.
    for (int showing = 0; showing < 3; ++showing) {
        button->RemoveAllListeners();
        button->AddListener([&] { log.push_back("panel"); });
    }
    // The log still holds "a" and "b" from the first click. Cleared, it shows that three rounds of
    // remove and add leave one handler, not three.
    log.clear();
    button->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"panel"}));

    // Rebinding from inside a click takes effect at the next click.
    button->RemoveAllListeners();
    // This handler removes itself while it runs and then still uses its captures to add the next
    // one. That works only if the button keeps the running handlers alive until the click is over.
    button->AddListener([&] {
        log.push_back("first");
        button->RemoveAllListeners();
        button->AddListener([&] { log.push_back("second"); });
    });
    // Removed by the handler before it, yet expected to run: a click goes through the listeners
    // that were there when it began. The second click then finds only "second".
    button->AddListener([&] { log.push_back("still in this click"); });
    log.clear();
    button->Click();
    button->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "still in this click", "second"}));
}

// The Image and the Button sit on the same node, and the button tints that image without being
// given a reference to it in the template.
TEST_F(WidgetTest, ButtonThatIsNotInteractableDoesNothingAndIsTinted) {
    eng::Node* n = Instantiate(
        R"({"components": [{"type": "Image"}, {"type": "Button", "disabledTint": [0.5, 0.5, 0.5, 1]}]})");
    ASSERT_TRUE(n);
    auto* button = n->GetComponent<eng::Button>();
    ASSERT_TRUE(button);
    auto* image = n->GetComponent<eng::Image>();
    ASSERT_TRUE(image);
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    button->SetInteractable(false);
    button->Click();
    EXPECT_EQ(clicks, 0);
    // The tint is held apart from the image's own colour, so enabling the button again can return
    // it to white without having to remember what the colour was.
    EXPECT_EQ(image->Tint(), (eng::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(image->GetColor(), eng::Color::White()) << "the tint leaves the image's own colour alone";
    button->SetInteractable(true);
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->Tint(), eng::Color::White());
}

TEST_F(WidgetTest, ToggleGroupTurnsTheOthersOffAndBothFire) {
    // The graphic paths are looked up from the template's root, not from the toggle: "basrAtt/on"
    // names the child "on" of basrAtt. Both "on" nodes start active, so the toggles themselves
    // must hide the one that is off.
    eng::Node* n = Instantiate(R"({
      "components": [{"type": "ToggleGroup"}],
      "children": [
        {"name": "basrAtt", "components": [{"type": "Toggle", "isOn": true, "group": "", "graphic": "basrAtt/on"}],
         "children": [{"name": "on"}]},
        {"name": "heroSkill", "components": [{"type": "Toggle", "group": "", "graphic": "heroSkill/on"}],
         "children": [{"name": "on"}]}]})");
    auto* basrAtt = n->Find("basrAtt")->GetComponent<eng::Toggle>();
    ASSERT_TRUE(basrAtt);
    auto* heroSkill = n->Find("heroSkill")->GetComponent<eng::Toggle>();
    ASSERT_TRUE(heroSkill);
    EXPECT_TRUE(n->Find("basrAtt/on")->ActiveSelf());
    EXPECT_FALSE(n->Find("heroSkill/on")->ActiveSelf());
    std::vector<std::string> log;
    // Both toggles write to one log, which is what makes the order of their reports visible, not
    // just the number.
    basrAtt->AddListener([&](bool on) { log.push_back(std::string("basrAtt ") + (on ? "on" : "off")); });
    heroSkill->AddListener([&](bool on) { log.push_back(std::string("heroSkill ") + (on ? "on" : "off")); });

    // Calls the click handler directly, so neither pointer routing nor a rectangle to hit is
    // involved.
    heroSkill->OnPointerClick({});
    // The tab turned off reports first, so the tab turned on has the last word.
    EXPECT_EQ(log, (std::vector<std::string>{"basrAtt off", "heroSkill on"}));
    EXPECT_FALSE(basrAtt->IsOn());
    EXPECT_TRUE(n->Find("heroSkill/on")->ActiveSelf());
    EXPECT_FALSE(n->Find("basrAtt/on")->ActiveSelf());

    // Tapping the tab that is on keeps it on and reports nothing.
    log.clear();
    heroSkill->OnPointerClick({});
    EXPECT_TRUE(heroSkill->IsOn());
    EXPECT_TRUE(log.empty());

    // Without notification the group still keeps one on.
    basrAtt->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(heroSkill->IsOn());
    EXPECT_EQ(n->GetComponent<eng::ToggleGroup>()->ActiveToggle(), basrAtt);
}

// With no group to keep one toggle on, a second click turns it off again. Of the five calls only
// the first two change the state: the third sets what is already set, and the last click meets a
// toggle that is not interactable.
TEST_F(WidgetTest, ToggleOutsideAGroupFlipsAndReports) {
    auto* t = scene->CreateNode("t")->AddComponent<eng::Toggle>();
    std::vector<bool> seen;
    t->AddListener([&](bool on) { seen.push_back(on); });
    t->OnPointerClick({});
    t->OnPointerClick({});
    t->SetIsOn(false);  // no change, no report
    t->SetInteractable(false);
    t->OnPointerClick({});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// Each case gets a fresh slider. Values are clamped to the range, and with whole numbers also
// rounded: 3.6 in 0..10 becomes 4.
TEST_F(WidgetTest, SliderKeepsItsValueInRange) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1}, {0, 1, false, -2, 0},
        {0, 10, true, 3.6f, 4},      {0, 10, true, 12, 10},  {5, 8, false, 0, 5},
    };
    for (const Case& c : cases) {
        auto* s = scene->CreateNode("musicSlider")->AddComponent<eng::Slider>();
        // The range is set before the listener is added, so moving the initial value into 5..8 is
        // not logged. Setting 0 there gives 5, which the slider already holds, and nothing is
        // reported.
        s->SetRange(c.min, c.max);
        s->SetWholeNumbers(c.whole);
        std::vector<float> seen;
        s->AddListener([&](float v) { seen.push_back(v); });
        s->SetValue(c.set);
        EXPECT_EQ(s->Value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
        if (c.expected != c.min)
            EXPECT_EQ(seen, (std::vector<float>{c.expected}));
        else
            EXPECT_TRUE(seen.empty()) << "an unchanged value reports nothing";
        // The comparison is made after clamping and rounding: setting 12 again in 0..10 gives 10
        // once more, so there is no second report even though 12 differs from the stored value.
        s->SetValue(c.set);
        EXPECT_LE(seen.size(), 1u) << "setting the same value again reports nothing";
    }
}

// The rectangle is 200 wide around its centre, so x runs from -100 to 100 and maps linearly to
// 0..10. The slider finds its Fill and Handle children without the template naming them in its
// component.
TEST_F(WidgetTest, SliderFollowsThePointerAndMovesItsFillAndHandle) {
    eng::Node* n = Instantiate(R"({
      "rect": {"size": [200, 20], "raycast": true},
      "components": [{"type": "Slider", "min": 0, "max": 10, "value": 5}],
      "children": [
        {"name": "Fill", "components": [{"type": "Image", "fillMethod": "horizontal"}]},
        {"name": "Handle", "rect": {"size": [20, 20]}}]})");
    auto* s = n->GetComponent<eng::Slider>();
    ASSERT_TRUE(s);
    std::vector<float> seen;
    s->AddListener([&](float v) { seen.push_back(v); });
    auto* fill = n->Find("Fill")->GetComponent<eng::Image>();
    ASSERT_TRUE(fill);
    // The template's value 5 is half of 0..10, and the children must already show it before any
    // setter is called: half filled, handle in the centre.
    EXPECT_EQ(fill->FillAmount(), 0.5f);
    EXPECT_EQ(n->Find("Handle")->LocalPosition().x, 0);

    // x = 50 is 150 of 200 from the left edge, a share of 0.75, so the value is 7.5 and the handle
    // stands at 50.
    s->SetValueFromWorld({50, 0, 0});  // three quarters along
    EXPECT_FLOAT_EQ(s->Value(), 7.5f);
    EXPECT_FLOAT_EQ(n->Find("Fill")->GetComponent<eng::Image>()->FillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(n->Find("Handle")->LocalPosition().x, 50);
    // Far past the left edge the position is clamped to the minimum instead of extrapolated.
    s->SetValueFromWorld({-500, 0, 0});
    EXPECT_EQ(s->Value(), 0);
    // Only the listener is skipped; the handle still moves. It goes to 100, the very edge, since
    // its own width of 20 is not taken off the track.
    s->SetValueWithoutNotify(10);
    EXPECT_EQ(seen, (std::vector<float>{7.5f, 0}));
    EXPECT_FLOAT_EQ(n->Find("Handle")->LocalPosition().x, 100);
}

// Committed text becomes part of the value, while a composition is only displayed after it until a
// commit replaces it.
TEST_F(WidgetTest, InputFieldTakesTypedAndComposedText) {
    eng::Node* n = Instantiate(R"({
      "components": [{"type": "InputField", "characterLimit": 6}],
      "children": [
        {"name": "Text", "components": [{"type": "Label"}]},
        {"name": "Placeholder", "components": [{"type": "Label", "text": "请输入礼包码"}]}]})");
    auto* field = n->GetComponent<eng::InputField>();
    ASSERT_TRUE(field);
    auto* shown = n->Find("Text")->GetComponent<eng::Label>();
    ASSERT_TRUE(shown);
    eng::Node* placeholder = n->Find("Placeholder");
    ASSERT_TRUE(placeholder);
    std::vector<std::string> changes, ends;
    // The two events are logged separately: one entry for each edit that changes the text, and a
    // single entry when the edit ends.
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

    field->CommitText("ignored");  // not focused yet
    EXPECT_EQ(field->Text(), "");
    EXPECT_TRUE(placeholder->ActiveSelf());

    field->OnPointerClick({});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(eng::InputField::Focused(), field);
    field->CommitText("vip");
    // The composition hides the placeholder and reaches the label, but Text() stays "vip" and no
    // change is reported.
    field->SetComposition("礼包");
    EXPECT_EQ(field->Text(), "vip");
    EXPECT_EQ(shown->Text(), "vip礼包");
    EXPECT_FALSE(placeholder->ActiveSelf());
    // The limit counts characters, not bytes: "vip" and three Chinese characters make six, though
    // they take 12 bytes in UTF-8. The commit also replaces the pending composition, so its
    // characters do not appear twice.
    field->CommitText("礼包码\n");  // six characters at most, line breaks dropped
    EXPECT_EQ(field->Text(), "vip礼包码");
    // The field is full, so the character is dropped and the list of changes below has no entry
    // for it.
    field->CommitText("x");
    EXPECT_EQ(field->Text(), "vip礼包码");
    // Removes one whole character, which is three bytes here; cutting a single byte would leave
    // invalid UTF-8.
    field->Backspace();
    EXPECT_EQ(field->Text(), "vip礼包");
    field->Submit();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(changes, (std::vector<std::string>{"vip", "vip礼包码", "vip礼包"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"vip礼包"}));

    field->SetText("");
    EXPECT_TRUE(placeholder->ActiveSelf());
}

// The caret sits after the last character shown, composition included, and shows with the focus
// outline only while the field has the keyboard.
TEST_F(WidgetTest, InputFieldShowsItsCaretAndOutlineOnlyWhileFocused) {
    // The outline and the caret start inactive in the template, and the caret has a height of its
    // own, y = 5, which the field must keep when it moves the caret sideways.
    eng::Node* n = Instantiate(R"({
      "components": [{"type": "InputField"}],
      "children": [
        {"name": "FocusOutline", "active": false},
        {"name": "Text", "pos": [10, 0], "rect": {"size": [400, 60]},
         "components": [{"type": "Label", "fontSize": 30, "align": "left"}]},
        {"name": "Caret", "active": false, "pos": [0, 5]}]})");
    auto* field = n->GetComponent<eng::InputField>();
    ASSERT_TRUE(field);
    eng::Node* caret = n->Find("Caret");
    eng::Node* outline = n->Find("FocusOutline");
    auto* shown = n->Find("Text")->GetComponent<eng::Label>();
    field->SetText("abc");
    EXPECT_FALSE(caret->ActiveSelf());
    EXPECT_FALSE(outline->ActiveSelf());

    field->Focus();
    EXPECT_TRUE(caret->ActiveSelf());
    EXPECT_TRUE(outline->ActiveSelf());
    // The label is centred on x = 10 and 400 wide, so its left edge is at -190. "abc" at size 30
    // is estimated at 49.5, which puts the caret at -140.5.
    const float left = 10 - 200;  // the label's left edge in the field
    EXPECT_FLOAT_EQ(caret->LocalPosition().x, left + shown->PreferredWidth());
    EXPECT_FLOAT_EQ(caret->LocalPosition().y, 5);
    float typed = caret->LocalPosition().x;
    // One wide character at size 30 adds 30, moving the caret from -140.5 to -110.5 although the
    // field's text is unchanged.
    field->SetComposition("礼");
    EXPECT_GT(caret->LocalPosition().x, typed);
    EXPECT_FLOAT_EQ(caret->LocalPosition().x, left + shown->PreferredWidth());

    field->Blur();
    EXPECT_FALSE(caret->ActiveSelf());
    EXPECT_FALSE(outline->ActiveSelf());
}

// A text longer than the field (a pasted save code) shows its end, as much as the label's width
// holds, with the caret after it; the field keeps the whole text.
TEST_F(WidgetTest, InputFieldShowsTheEndOfATextTooLongForIt) {
    eng::Node* n = Instantiate(R"({
      "components": [{"type": "InputField"}],
      "children": [
        {"name": "Text", "rect": {"size": [120, 40]}, "components": [{"type": "Label", "fontSize": 20, "align": "left"}]},
        {"name": "Caret", "active": false}]})");
    auto* field = n->GetComponent<eng::InputField>();
    auto* shown = n->Find("Text")->GetComponent<eng::Label>();
    ASSERT_TRUE(field && shown);
    field->SetText("short");
    EXPECT_EQ(shown->Text(), "short");

    const std::string code = "SC2-eyJjIjo0MzIxLCJnIjoxMiwidyI6NSwiYiI6eyJBdHQiOlsxLDc1XSwi-1e8b6372";
    field->SetText(code);
    EXPECT_EQ(field->Text(), code);
    // Must hold before the substr calls below: the index is the code's length less the shown
    // length, and the later one subtracts one more, which would wrap around if the whole code were
    // shown.
    ASSERT_LT(shown->Text().size(), code.size());
    EXPECT_EQ(code.substr(code.size() - shown->Text().size()), shown->Text()) << "the end of the text";
    EXPECT_LE(shown->PreferredWidth(), 120);
    // Writes to the label behind the field's back, only to measure one character more. At 11 units
    // each, ten characters take 110 and eleven take 121, just over the width of 120. The next
    // SetText on the field refreshes the label.
    shown->SetText(code.substr(code.size() - shown->Text().size() - 1));
    EXPECT_GT(shown->PreferredWidth(), 120) << "as much as fits: one character more does not";

    // Chinese characters are cut whole, and the composition shows at the end.
    field->SetText("");
    field->Focus();
    field->CommitText("一二三四五六七八九十");
    field->SetComposition("礼");
    EXPECT_EQ(shown->Text(), "六七八九十礼") << "six characters of 20 in 120";
    // The label is centred and 120 wide, so its left edge is at -60. Six characters of 20 fill it
    // and the caret ends at 60, the right edge.
    EXPECT_FLOAT_EQ(n->Find("Caret")->LocalPosition().x, -60 + shown->PreferredWidth());
}

// Deactivating the node must release the focus as well, or Focused() would keep pointing at a
// field that is no longer shown. The end of the edit is reported exactly once.
TEST_F(WidgetTest, HidingAFocusedFieldEndsTheEdit) {
    auto* field = scene->CreateNode("cdkeyInput")->AddComponent<eng::InputField>();
    int ends = 0;
    field->onEndEdit.AddListener([&](const std::string&) { ++ends; });
    field->Focus();
    field->GetNode()->SetActive(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(eng::InputField::Focused(), nullptr);
    EXPECT_EQ(ends, 1);
}

// The estimate takes a wide character as the font size and a narrow one as 0.55 of it, with lines
// of 1.2 times the size. "第1关" at 20 is 20 + 11 + 20 = 51 wide and 24 tall; with several lines the
// widest one gives the width. Empty text has no lines and no height.
TEST_F(WidgetTest, LabelPreferredSizeFollowsTheTextEstimate) {
    struct Case {
        const char* text;
        float fontSize;
        float wrapWidth;  // 0: no wrapping
        float width, height;
        int lines;
    };
    const Case cases[] = {
        {"怒气不足", 30, 0, 120, 36, 1},
        {"abc", 20, 0, 33, 24, 1},
        {"第1关", 20, 0, 51, 24, 1},
        {"", 30, 0, 0, 0, 0},
        {"金币+500\n宝石+5", 20, 0, 84, 48, 2},
        // Chinese wraps between any two characters; the preferred width ignores the wrap.
        {"当前为自动攻击模式当前为", 20, 100, 240, 72, 3},
        // Closing punctuation stays on the line of the character before it.
        {"一二三四五，六", 20, 100, 140, 48, 2},
        // Other text wraps at spaces, and a word wider than the line is cut.
        {"hello world", 20, 100, 121, 48, 2},
        {"abcdefghijkl", 20, 100, 132, 48, 2},
    };
    for (const Case& c : cases) {
        auto* label = scene->CreateNode("msg")->AddComponent<eng::Label>();
        label->SetText(c.text);
        label->SetFontSize(c.fontSize);
        // Wrapping at 100 with size 20 holds five wide characters or nine narrow ones (99). So
        // twelve Chinese characters need three lines, 72 tall, while the preferred width stays
        // 240, and the twelve-letter word is cut into two.
        if (c.wrapWidth > 0) {
            label->SetWrap(true);
            label->SetWrapWidth(c.wrapWidth);
        }
        EXPECT_FLOAT_EQ(label->PreferredWidth(), c.width) << c.text;
        EXPECT_FLOAT_EQ(label->PreferredHeight(), c.height) << c.text;
        EXPECT_EQ(label->Lines().size(), static_cast<size_t>(c.lines)) << c.text;
    }
}

// Without a wrap width of its own the label wraps at its rectangle: 60 holds three characters of
// 20.
TEST_F(WidgetTest, LabelWrapsAtItsRectangleAndUsesTheInstalledMeasurer) {
    eng::Node* n = Instantiate(R"({"rect": {"size": [60, 40]},
        "components": [{"type": "Label", "text": "一二三四五", "fontSize": 20, "wrap": true}]})");
    auto* label = n->GetComponent<eng::Label>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Lines(), (std::vector<std::string>{"一二三", "四五"}));

    // The window host measures with its fonts; every character 10 wide here.
    struct Fixed : eng::TextMeasurer {
        float LineWidth(std::string_view s, float, bool) const override {
            return 10.0f * static_cast<float>(eng::utf8::Count(s));
        }
        float LineHeight(float, bool) const override { return 15; }
    } fixed;
    // The label must measure anew after the switch: five characters of 10 are 50 wide, fit on one
    // line within 60 and are 15 tall, where the text took two lines before.
    eng::TextMeasurer::SetCurrent(&fixed);
    EXPECT_EQ(label->PreferredWidth(), 50);
    EXPECT_EQ(label->PreferredHeight(), 15);
    // The measurer is installed by pointer and is a local object, so it has to be taken out before
    // the test returns. Null brings back the headless estimate, 5 x 20 = 100.
    eng::TextMeasurer::SetCurrent(nullptr);
    EXPECT_EQ(label->PreferredWidth(), 100);
}

// The headless measurer: a wide character is as wide as the font size, a line 1.2 times as tall.
TEST_F(WidgetTest, ALabelGrowsWithTheTextScaleAsFarAsItsBoxHolds) {
    struct Case {
        float scale;
        eng::Vec2 box;
        float drawn;
    };
    const Case cases[] = {
        {1, {40, 20}, 30},       // the template's size, whatever the box
        {1.5f, {200, 60}, 45},   // room for the whole scale
        {1.5f, {200, 48}, 40},   // as tall as the box holds (48 / 1.2)
        {1.5f, {82, 60}, 41},    // as wide as it holds
        {1.25f, {200, 40}, 33},  // whole sizes below the wanted 37.5
        {1.5f, {40, 20}, 30},    // never below the template's size
    };
    for (const Case& c : cases) {
        // The scale is set before the label exists and the box after it, so the drawn size has to
        // follow both the current scale and the current rectangle.
        eng::Label::SetTextScale(c.scale);
        eng::Node* n = Instantiate(R"({"rect": {"size": [10, 10]},
            "components": [{"type": "Label", "text": "一二", "fontSize": 30}]})");
        n->GetComponent<eng::RectTransform>()->SetSize(c.box);
        // The wanted size is 30 times the scale, limited by the box. For 1.25 in 200 x 40 the
        // height allows 40 / 1.2 = 33.3, cut to 33. In 82 x 60 the two characters allow 82 / 2 =
        // 41 each.
        EXPECT_FLOAT_EQ(n->GetComponent<eng::Label>()->DrawnFontSize(), c.drawn)
            << c.scale << " in " << c.box.x << " x " << c.box.y;
    }
}

// "move" and "grow" are the full offsets, reached at scale 1.25. Between 1 and 1.25 a proportional
// share applies: at 1.125 half of them, so y goes from 100 to 95 and the size from 200 x 40 to 210
// x 48.
TEST_F(WidgetTest, ATextScaleLayoutMakesRoomAtALargerTextScaleAndGivesItBack) {
    eng::Node* n = Instantiate(R"({"pos": [10, 100], "rect": {"size": [200, 40]},
        "components": [{"type": "TextScaleLayout", "move": [0, -10], "grow": [20, 16]}]})");
    auto* rect = n->GetComponent<eng::RectTransform>();
    // Checks x on every call too, since the template moves the node only vertically.
    auto placed = [&](float y, float w, float h) {
        EXPECT_FLOAT_EQ(n->LocalPosition().x, 10);
        EXPECT_FLOAT_EQ(n->LocalPosition().y, y);
        EXPECT_FLOAT_EQ(rect->Size().x, w);
        EXPECT_FLOAT_EQ(rect->Size().y, h);
    };
    placed(100, 200, 40);  // at scale 1, as the template puts it
    // Shown, the node follows at once: half the room half-way to the full scale, then all of it
    // from there on.
    eng::Label::SetTextScale(1.125f);
    placed(95, 210, 48);
    eng::Label::SetTextScale(1.5f);
    placed(90, 220, 56);
    // Placed by the game's code meanwhile, it keeps that place and gives only its own room back.
    n->SetLocalPosition({10, 300, 0});
    // The layout takes back its own offset rather than restoring a remembered position: at the
    // full share it had moved the node by -10, so 300 becomes 310. Restoring the template's place
    // would undo what the game's code set.
    eng::Label::SetTextScale(1);
    placed(310, 200, 40);
    // Hidden, it takes a change of scale when shown again.
    n->SetActive(false);
    eng::Label::SetTextScale(1.25f);
    placed(310, 200, 40);
    n->SetActive(true);
    placed(300, 220, 56);
    // The scene is freed with the layout still shown; the fixture then sets the scale back to 1,
    // which must not reach it.
}

// Polygons are in unit coordinates with (0, 0) at the bottom left. A radial fill starts with the
// centre, then the middle of the top edge, and follows the border through the corners it passes: a
// quarter clockwise passes (1, 1) and ends at (1, 0.5). A full one is the plain rectangle without
// the centre, an empty one has no points.
TEST_F(WidgetTest, ImageFillGivesTheVisiblePart) {
    using V = std::vector<eng::Vec2>;
    struct Case {
        eng::FillMethod method;
        eng::FillOrigin origin;
        bool clockwise;
        float amount;
        V polygon;
    };
    const Case cases[] = {
        {eng::FillMethod::None, eng::FillOrigin::Auto, true, 0.3f, V{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {eng::FillMethod::Horizontal, eng::FillOrigin::Auto, true, 0.25f,
         V{{0, 0}, {0.25f, 0}, {0.25f, 1}, {0, 1}}},
        {eng::FillMethod::Horizontal, eng::FillOrigin::Right, true, 0.25f,
         V{{0.75f, 0}, {1, 0}, {1, 1}, {0.75f, 1}}},
        {eng::FillMethod::Vertical, eng::FillOrigin::Auto, true, 0.5f,
         V{{0, 0}, {1, 0}, {1, 0.5f}, {0, 0.5f}}},
        {eng::FillMethod::Radial, eng::FillOrigin::Auto, true, 0, V{}},
        // A cooldown sweep: from the top, clockwise.
        {eng::FillMethod::Radial, eng::FillOrigin::Auto, true, 0.25f,
         V{{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}}},
        {eng::FillMethod::Radial, eng::FillOrigin::Auto, false, 0.25f,
         V{{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}}},
        {eng::FillMethod::Radial, eng::FillOrigin::Auto, true, 0.5f,
         V{{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0.5f, 0}}},
        {eng::FillMethod::Radial, eng::FillOrigin::Auto, true, 1, V{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    auto* image = scene->CreateNode("mask")->AddComponent<eng::Image>();
    for (const Case& c : cases) {
        // One image serves all cases, so each sets all four properties and nothing carries over
        // from the case before.
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        V got = image->FillPolygon();
        // Fatal, because the loop below indexes the expected polygon by the length of the one
        // received.
        ASSERT_EQ(got.size(), c.polygon.size()) << static_cast<int>(c.method) << " " << c.amount;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.polygon[i].x, 1e-5) << i;
            EXPECT_NEAR(got[i].y, c.polygon[i].y, 1e-5) << i;
        }
    }
    // Amounts beyond the range are clamped when stored, so the getter returns 1, not 3.
    image->SetFillAmount(3);
    EXPECT_EQ(image->FillAmount(), 1);
}

TEST_F(WidgetTest, ImageTakesItsSpritesNativeSize) {
    auto* image = scene->CreateNode("icon")->AddComponent<eng::Image>();
    eng::Sprite sprite{"ui", "coin", "coin.svg", 64, 32};
    image->SetSprite(&sprite);
    sprite.width = 1;  // the image keeps its own copy
    image->SetNativeSize();
    auto* rect = image->GetNode()->GetComponent<eng::RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->Size(), (eng::Vec2{64, 32}));
    rect->SetSize({100, 100});
    // The sprite is twice as wide as tall. Fitted into 100 x 100 it is limited by the width, 100 /
    // 64 = 1.5625, which gives a height of 32 x 1.5625 = 50; the rectangle itself stays square.
    image->SetPreserveAspect(true);
    EXPECT_EQ(image->DrawSize(), (eng::Vec2{100, 50}));
    image->SetSprite(nullptr);
    EXPECT_EQ(image->GetSprite(), nullptr);
}

TEST_F(WidgetTest, ScrollViewKeepsItsContentInRangeAndReportsDisplacement) {
    eng::Node* n = Instantiate(R"({
      "name": "skillItemRoot", "components": [{"type": "ScrollView"}],
      "children": [{"name": "Viewport", "rect": {"size": [600, 300], "pivot": [0.5, 1]},
        "children": [{"name": "Content", "rect": {"size": [600, 1000], "pivot": [0.5, 1]}}]}]})");
    auto* view = n->GetComponent<eng::ScrollView>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->Content());
    // The content is 1000 tall in a viewport of 300, so it can move by 700.
    EXPECT_EQ(view->VerticalRange(), (eng::Vec2{0, 700}));
    std::vector<eng::Vec2> seen;
    view->AddListener([&](eng::Vec2 v) { seen.push_back(v); });

    // Small movements are gathered into steps larger than 3 units.
    for (int i = 0; i < 5; ++i)
        view->ScrollBy({0, 1});
    // The fourth step brings the sum to 4, the first above 3, and is reported as one displacement.
    // The fifth leaves 1 unreported.
    EXPECT_EQ(seen, (std::vector<eng::Vec2>{{0, 4}}));
    view->SetContentPosition({0, 5000});
    EXPECT_EQ(view->ContentPosition(), (eng::Vec2{0, 700}));
    // A report gives the distance since the last one, not since the last call: the position was 5
    // but only 4 had been reported, so reaching 700 gives 696.
    EXPECT_EQ(seen.back(), (eng::Vec2{0, 696}));
    view->SetContentPosition({0, -50});
    EXPECT_EQ(view->ContentPosition(), (eng::Vec2{0, 0}));
    EXPECT_EQ(seen.back(), (eng::Vec2{0, -700}));
    size_t count = seen.size();
    view->SetContentPosition({0, -10});
    EXPECT_EQ(seen.size(), count) << "no movement, no notification";

    // Content shorter than the viewport cannot move.
    view->Content()->SetHeight(200);
    view->ScrollBy({0, 50});
    EXPECT_EQ(view->ContentPosition(), (eng::Vec2{0, 0}));
}
