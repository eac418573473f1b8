/*
 * Checks how eng::Template turns JSON text into node trees and how it reports files that are
 * wrong. Tests either parse text directly or write files into a temporary AssetFolder, whose
 * AssetSystem then finds them by key; bases need the second way. A parsed template is instantiated
 * under the fixture's scene and the resulting nodes are compared with the JSON. RefProbe,
 * registered as a component type before a test body runs, notes at Awake what its references held,
 * and its static counter shows whether anything woke. Broken files go through one parameterised
 * test over a table that pairs each text with the start of its expected message.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

::testing::AssertionResult HasText(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    // Both strings go into the failure, since a bare EXPECT_TRUE on a bool would not show what the
    // message really was.
    return ::testing::AssertionFailure() << "\"" << text << "\" does not contain \"" << part << "\"";
}

::testing::AssertionResult BeginsWith(const std::string& text, const std::string& start) {
    // With a start position of 0, rfind can match only at index 0, so this is a prefix test that
    // does not search the rest of the text.
    if (text.rfind(start, 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not begin with \"" << start << "\"";
}

// Records what its references held when it woke: a reference read after it in the file (the
// label lives on a later child) must already be resolved and read by then.
struct RefProbe : eng::Component {
    ENG_COMPONENT(RefProbe)
    eng::NodeRef target;
    eng::Ref<eng::Label> label;
    // Filled through a callback rather than bound to the field like target and label, because one
    // key yields a whole list of nodes.
    std::vector<eng::Node*> many;
    std::string note;
    bool targetAtAwake = false;
    std::string labelTextAtAwake = "<not awake>";
    // Shared by the probes of a test, because the tests that expect no waking have no instance to
    // ask. SetUp puts it back to 0.
    static inline int awakeCount = 0;
    // The keys named here are the fields a RefProbe entry may have in JSON; a key that a component
    // does not read is reported as an unknown field.
    void Read(eng::FieldReader& r) override {
        r.NodeRefField("target", target);
        r.ComponentRef("label", label);
        r.NodePaths("many", [this](const std::vector<eng::Node*>& nodes) { many = nodes; });
        r.Read("note", note);
    }
    // Copies the state instead of checking it here, so that a test can compare it after
    // Instantiate has returned. The label's text is taken as well as the pointer: a resolved label
    // that had not yet been read would show a wrong text.
    void Awake() override {
        ++awakeCount;
        targetAtAwake = target.alive();
        labelTextAtAwake = label ? label->Text() : "<none>";
    }
};

// A folder of asset files for one test, removed afterwards.
class AssetFolder {
public:
    AssetFolder() {
        static int serial = 0;
        // The process id keeps test processes that run at the same time apart, and the serial
        // keeps apart several folders made within one process.
        m_root = fs::temp_directory_path() /
                 ("sc-template-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(m_root);
        // The test's folder is the only root, so a key such as "Effect" resolves to
        // templates/Effect.json inside it and nowhere else.
        assets.SetRoots({m_root.string()});
    }
    ~AssetFolder() {
        // The overload with an error code does not throw when removal fails; an exception leaving
        // a destructor would end the test run.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // Takes a path relative to the asset root and makes the folders in between.
    void Write(const std::string& relative, const std::string& text) {
        fs::path p = m_root / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a load on the next line sees the whole text.
        std::ofstream(p) << text;
    }
    eng::AssetSystem assets;

private:
    fs::path m_root;
};

// Covers both ways to write a scale (one number and an array), an inactive branch, and a probe on
// the root whose references point to nodes written after it. InstanceIsBuiltAsWrittenAndNamedClone
// compares these numbers one by one, so a change here needs the same change there.
const char* kHud = R"({
  "name": "Hud", "pos": [0, 100], "rect": {"size": [750, 200], "pivot": [0.5, 0], "raycast": true},
  "components": [{"type": "RefProbe", "target": "panel/ok", "label": "title", "many": ["panel", "title"]}],
  "children": [
    {"name": "panel", "active": false, "scale": 2, "rot": 90, "layer": 3, "children": [
      {"name": "ok", "scale": [1, 0.5], "components": [{"type": "Image", "color": [1, 0, 0, 0.5]},
                                                       {"type": "Button", "interactable": false}]}
    ]},
    {"name": "title", "components": [{"type": "Label", "text": "第1关", "fontSize": 40}]}
  ]
})";

}  // namespace

class TemplateTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Must come before any parse: component types are looked up by name while the text is
        // checked, and an unregistered "RefProbe" would fail as an unknown component type.
        eng::ComponentRegistry::Instance().Register<RefProbe>("RefProbe");
        RefProbe::awakeCount = 0;
    }
    // Parses text that is expected to be valid. The result can still be null, so callers assert it
    // before use.
    std::shared_ptr<eng::Template> Parse(const char* text, const std::string& file = "templates/Hud.json",
                                         const eng::AssetSystem* assets = nullptr) {
        std::string error;
        auto t = eng::Template::Parse(text, file, error, assets);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns one.
        EXPECT_TRUE(t) << error;
        return t;
    }
};

TEST_F(TemplateTest, InstanceIsBuiltAsWrittenAndNamedClone) {
    auto t = Parse(kHud);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Name(), "Hud");
    EXPECT_EQ(t->RootSize(), (eng::Vec2{750, 200}));
    EXPECT_EQ(RefProbe::awakeCount, 0) << "checking a template wakes nothing";

    eng::Node* parent = scene->CreateNode("panelRoot");
    eng::Node* hud = t->Instantiate(parent);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->Name(), "Hud(Clone)");
    EXPECT_EQ(hud->Parent(), parent);
    // A position of two numbers leaves z at 0.
    EXPECT_EQ(hud->LocalPosition(), (eng::Vec3{0, 100, 0}));
    auto* rect = hud->GetComponent<eng::RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->Size(), (eng::Vec2{750, 200}));
    EXPECT_EQ(rect->Pivot(), (eng::Vec2{0.5f, 0}));
    EXPECT_TRUE(rect->Raycast());

    eng::Node* panel = hud->Find("panel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->ActiveSelf());
    // The single number 2 scales x and y only; z stays 1. The panel is found although it is
    // inactive.
    EXPECT_EQ(panel->LocalScale(), (eng::Vec3{2, 2, 1}));
    EXPECT_EQ(panel->LocalRotation(), 90);
    EXPECT_EQ(panel->SortingLayer(), 3);
    eng::Node* ok = hud->Find("panel/ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->LocalScale(), (eng::Vec3{1, 0.5f, 1}));
    EXPECT_EQ(ok->GetComponent<eng::Image>()->GetColor(), (eng::Color{1, 0, 0, 0.5f}));
    auto* okButton = ok->GetComponent<eng::Button>();
    ASSERT_TRUE(okButton);
    EXPECT_FALSE(okButton->Interactable());
    EXPECT_EQ(hud->Find("title")->GetComponent<eng::Label>()->FontSize(), 40);

    auto* probe = hud->GetComponent<RefProbe>();
    ASSERT_TRUE(probe);
    // The path "panel/ok" starts at the instance's root, the node that holds the probe here.
    EXPECT_EQ(probe->target.get(), ok);
    EXPECT_EQ(probe->many, (std::vector<eng::Node*>{panel, hud->Find("title")}));

    // A second instance is a separate tree whose references point into itself.
    eng::Node* again = t->Instantiate(parent);
    ASSERT_TRUE(again);
    auto* againProbe = again->GetComponent<RefProbe>();
    ASSERT_TRUE(againProbe);
    EXPECT_EQ(againProbe->target.get(), again->Find("panel/ok"));
    // InstantiateNamed differs from Instantiate in leaving off the "(Clone)" suffix.
    EXPECT_EQ(t->InstantiateNamed(parent)->Name(), "Hud");
}

TEST_F(TemplateTest, EveryReferenceIsResolvedAndReadBeforeAnythingWakes) {
    auto t = Parse(kHud);
    ASSERT_TRUE(t);
    eng::Node* hud = t->Instantiate(scene->Root());
    ASSERT_TRUE(hud);
    auto* probe = hud->GetComponent<RefProbe>();
    ASSERT_TRUE(probe);
    // Exactly one: the root's probe wakes during Instantiate, since its node and the scene root
    // above it are active.
    EXPECT_EQ(RefProbe::awakeCount, 1);
    // The probe is read and woken first in tree order, yet saw its target and the text of a
    // label that the file lists after it.
    EXPECT_TRUE(probe->targetAtAwake);
    EXPECT_EQ(probe->labelTextAtAwake, "第1关");
    // Components on an inactive node have not woken.
    auto* hidden = hud->Find("panel/ok")->GetComponent<eng::Button>();
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->IsActiveAndEnabled());
}

TEST_F(TemplateTest, DisabledComponentsAreReadButNotEnabled) {
    auto t = Parse(R"({"components": [{"type": "Label", "text": "x", "enabled": false}]})");
    ASSERT_TRUE(t);
    auto* label = t->Instantiate(scene->Root())->GetComponent<eng::Label>();
    ASSERT_TRUE(label);
    // "enabled" switches the component off but does not stop its other fields from being read.
    EXPECT_FALSE(label->Enabled());
    EXPECT_EQ(label->Text(), "x");
}

TEST_F(TemplateTest, VariantOverridesItsBaseAndAddsToIt) {
    AssetFolder folder;
    folder.Write("templates/Effect.json", R"({
      "name": "Effect", "pos": [1, 2], "rect": {"size": [100, 100], "raycast": true},
      "components": [{"type": "Image", "atlas": "fx", "sprite": "boom", "color": [1, 1, 1, 1], "fillAmount": 0.5}],
      "children": [
        {"name": "glow", "pos": [0, 10], "components": [{"type": "Label", "text": "base", "fontSize": 20}]},
        {"name": "spark"}
      ]})");
    folder.Write("templates/FireEffect.json", R"({
      "base": "Effect",
      "rect": {"size": [200, 50]},
      "components": [{"type": "Image", "color": [1, 0.5, 0, 1]}, {"type": "Button"}],
      "children": [{"name": "glow", "components": [{"type": "Label", "text": "fire"}]}, {"name": "smoke"}]})");
    // Third in a chain: BigFireEffect builds on FireEffect, which builds on Effect, so values have
    // to come through two levels of bases.
    folder.Write("templates/BigFireEffect.json", R"({"base": "FireEffect", "scale": 2})");

    std::string error;
    auto t = eng::AssetTraits<eng::Template>::Load(folder.assets, "BigFireEffect", error);
    ASSERT_TRUE(t) << error;
    // The name follows the key the template was loaded by, not the "Effect" written in the lowest
    // base.
    EXPECT_EQ(t->Name(), "BigFireEffect");
    // FireEffect's [200, 50] replaces Effect's [100, 100], and BigFireEffect, which gives no rect,
    // inherits it.
    EXPECT_EQ(t->RootSize(), (eng::Vec2{200, 50}));
    eng::Node* n = t->Instantiate(scene->Root());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Name(), "BigFireEffect(Clone)");
    // Only Effect writes a position; it passes through both variants unchanged.
    EXPECT_EQ(n->LocalPosition(), (eng::Vec3{1, 2, 0}));
    EXPECT_EQ(n->LocalScale(), (eng::Vec3{2, 2, 1}));
    auto* rect = n->GetComponent<eng::RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_TRUE(rect->Raycast()) << "rect keys merge one by one";
    auto* image = n->GetComponent<eng::Image>();
    ASSERT_TRUE(image);
    EXPECT_EQ(n->GetComponents<eng::Image>().size(), 1u) << "components are matched by type";
    EXPECT_EQ(image->GetColor(), (eng::Color{1, 0.5f, 0, 1}));
    // FireEffect's Image entry gives just a colour, so fillAmount and the sprite remain those of
    // the base.
    EXPECT_EQ(image->FillAmount(), 0.5f);
    EXPECT_EQ(image->SpriteName(), "boom");
    EXPECT_TRUE(n->GetComponent<eng::Button>());
    // Children are matched by name: "glow" merges into the base's child, while "smoke" matches
    // none and is added. That makes two from the base plus one, with the base's order first and
    // the addition last.
    ASSERT_EQ(n->ChildCount(), 3);
    EXPECT_EQ(n->Child(0)->Name(), "glow");
    EXPECT_EQ(n->Child(0)->LocalPosition(), (eng::Vec3{0, 10, 0}));
    auto* label = n->Child(0)->GetComponent<eng::Label>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), "fire");
    // The override changes the text alone; the size of 20 comes from the base's Label.
    EXPECT_EQ(label->FontSize(), 20);
    EXPECT_EQ(n->Child(1)->Name(), "spark");
    EXPECT_EQ(n->Child(2)->Name(), "smoke");
}

TEST_F(TemplateTest, NodeInsideATreeCanBeATemplateWithItsOwnReferenceRoot) {
    AssetFolder folder;
    folder.Write("templates/Panel.json", R"({
      "name": "Panel", "active": false,
      "components": [{"type": "RefProbe", "target": "body/ok", "label": "title"}],
      "children": [{"name": "body", "children": [{"name": "ok"}]},
                   {"name": "title", "components": [{"type": "Label", "text": "base"}]}]})");
    std::string error;
    // The same Panel is used twice in one tree, once renamed with overrides and once as it is. Its
    // bases are looked up through the AssetSystem passed in, though the outer text itself never
    // exists as a file.
    auto t = eng::Template::Parse(R"({
      "name": "Screen",
      "children": [{"name": "panelRoot", "children": [
        {"name": "MainPanel", "base": "Panel", "pos": [0, 5],
         "children": [{"name": "title", "components": [{"type": "Label", "text": "主菜单"}]}]},
        {"base": "Panel"}]}]})",
                                  "scenes/game.json", error, &folder.assets);
    ASSERT_TRUE(t) << error;
    eng::Node* screen = t->InstantiateNamed(scene->Root());
    eng::Node* main = screen->Find("panelRoot/MainPanel");
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->ActiveSelf()) << "the template's own keys stay unless the node overrides them";
    EXPECT_EQ(main->LocalPosition(), (eng::Vec3{0, 5, 0}));
    auto* probe = main->GetComponent<RefProbe>();
    ASSERT_TRUE(probe);
    // The node sits two levels below the screen's root, yet its "body/ok" is searched from the
    // node itself. Searched from the screen, it would find nothing.
    EXPECT_EQ(probe->target.get(), main->Find("body/ok")) << "paths start at the template's own root";
    ASSERT_TRUE(probe->label);
    // Read from the label directly, not from labelTextAtAwake: the panel is inactive, so its probe
    // has not woken, but its references are already resolved. The text is the override, which
    // shows that the reference leads to the merged label.
    EXPECT_EQ(probe->label->Text(), "主菜单");
    EXPECT_TRUE(screen->Find("panelRoot/Panel")) << "an unnamed instance takes the template's name";

    auto missing = eng::Template::Parse(R"({"name": "S", "children": [{"base": "Nope"}]})", "scenes/s.json",
                                        error, &folder.assets);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(HasText(error, "Nope"));
}

// Covers mistakes that only show up when a template is loaded by key together with its bases.
TEST_F(TemplateTest, BadVariantNamesTheFileTheMistakeIsIn) {
    AssetFolder folder;
    folder.Write("templates/Base.json", R"({"components": [{"type": "Label", "fontSize": "big"}]})");
    folder.Write("templates/Child.json", R"({"base": "Base", "components": [{"type": "Label", "bold": 1}]})");
    folder.Write("templates/Loop.json", R"({"base": "Loop2"})");
    folder.Write("templates/Loop2.json", R"({"base": "Loop"})");
    folder.Write("templates/Other.json", R"({"name": "Something"})");
    std::string error;
    EXPECT_FALSE(eng::AssetTraits<eng::Template>::Load(folder.assets, "Child", error));
    // Both files have a mistake in components[0], and the two entries merge into one Label. The
    // message must still name the file in which each value was written, and one load reports both.
    EXPECT_TRUE(HasText(error, "templates/Base.json: components[0].fontSize: expected a number"));
    EXPECT_TRUE(HasText(error, "templates/Child.json: components[0].bold: expected true or false"));
    EXPECT_FALSE(eng::AssetTraits<eng::Template>::Load(folder.assets, "Loop", error));
    // Loop names Loop2 as its base and Loop2 names Loop. Loading has to end with an error instead
    // of following the bases round without end.
    EXPECT_TRUE(HasText(error, "the bases form a cycle"));
    EXPECT_FALSE(eng::AssetTraits<eng::Template>::Load(folder.assets, "Other", error));
    // The comparison is exact although the same string held earlier messages, so a load has to
    // replace the text rather than append to it.
    EXPECT_EQ(error, "templates/Other.json: name: a template's root is named after its key, \"Other\"");
    EXPECT_FALSE(eng::AssetTraits<eng::Template>::Load(folder.assets, "Missing", error));
    EXPECT_EQ(error, "templates/Missing.json: no such file");
}

struct BadFile {
    // Also the source of the test's name, so it must stay distinct from the others once spaces and
    // punctuation are dropped.
    const char* what;
    const char* text;
    const char* error;  // the start of the message
};

// Builds on TemplateTest so that RefProbe is registered here too; the cases about paths use it in
// their JSON.
class TemplateBadFileTest : public TemplateTest, public ::testing::WithParamInterface<BadFile> {};

// A component field nested 100 000 arrays deep (copying it used to overflow the stack).
const char* DeeplyNestedField() {
    // Static because the caller gets a bare pointer into it, which BadFile keeps until the test
    // runs; a local string would be gone by then. The text before the first added bracket is 43
    // characters long and already opens 3 levels, so 61 more brackets reach level 64 at column 104
    // and the next one, at column 105, is the first too deep. The expected message names that
    // column, so a change to this prefix moves it.
    static const std::string text = R"({"components": [{"type": "Image", "color": )" +
                                    std::string(100'000, '[') + std::string(100'000, ']') + "}]}";
    return text.c_str();
}

TEST_P(TemplateBadFileTest, FailsAtLoadWithFileAndPath) {
    const BadFile& c = GetParam();
    std::string error;
    // No AssetSystem is passed, which is what the two cases with a "base" rely on for their error.
    auto t = eng::Template::Parse(c.text, "templates/Hud.json", error, nullptr);
    EXPECT_FALSE(t);
    // Only the start is compared, so a case may leave out the tail of a message, such as the JSON
    // parser's own details.
    EXPECT_TRUE(BeginsWith(error, c.error));
    // A failed parse must leave no trace: nothing woke, and no node was left under the scene's
    // root.
    EXPECT_EQ(RefProbe::awakeCount, 0);
    EXPECT_EQ(scene->Root()->ChildCount(), 0);
}

// Each text holds one mistake. Places in the messages count from 0 and lead from the file's root
// to the faulty value, so components[1] is the second entry; "(root)" stands for the file as a
// whole, which includes text that cannot be parsed at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateBadFileTest,
    ::testing::Values(
        BadFile{"not JSON", R"({"name": "Hud", )", "templates/Hud.json: (root): not valid JSON"},
        BadFile{"not an object", R"([1, 2])", "templates/Hud.json: (root): expected an object"},
        BadFile{"unknown component type",
                R"({"children": [{"name": "a", "components": [{"type": "Lable"}]}]})",
                "templates/Hud.json: children[0].components[0].type: unknown component type \"Lable\""},
        BadFile{"component without a type", R"({"components": [{"text": "x"}]})",
                "templates/Hud.json: components[0].type: expected the component's type name"},
        BadFile{
            "colour of the wrong kind",
            R"({"children": [{"name": "a", "components": [{"type": "Label"}, {"type": "Image", "color": "red"}]}]})",
            "templates/Hud.json: children[0].components[1].color: expected an array of 3 or 4 numbers"},
        BadFile{"colour out of range", R"({"components": [{"type": "Image", "color": [255, 0, 0]}]})",
                "templates/Hud.json: components[0].color: colour components run from 0 to 1"},
        BadFile{"flag of the wrong kind", R"({"rect": {"raycast": "yes"}})",
                "templates/Hud.json: rect.raycast: expected true or false"},
        // A number a rule uses is checked where it is read.
        BadFile{"a size beyond any screen", R"({"rect": {"size": [1e30, 10]}})",
                "templates/Hud.json: rect.size: each of x and y runs from 0 to 100000"},
        BadFile{"a font size beyond any screen", R"({"components": [{"type": "Label", "fontSize": 1e9}]})",
                "templates/Hud.json: components[0].fontSize: runs from 0 to 1000"},
        BadFile{"integer of the wrong kind", R"({"layer": 1.5})",
                "templates/Hud.json: layer: expected an integer"},
        BadFile{"integer beyond int", R"({"layer": 3000000000})",
                "templates/Hud.json: layer: 3000000000 is out of range (from -2147483648 to 2147483647)"},
        BadFile{"whole real beyond int", R"({"layer": 1e300})",
                "templates/Hud.json: layer: 1e+300 is out of range (from -2147483648 to 2147483647)"},
        BadFile{"number beyond double range", R"({"pos": [1e400, 0]})",
                "templates/Hud.json: (root): not valid JSON: number overflow parsing '1e400'"},
        BadFile{
            "nesting beyond the limit", DeeplyNestedField(),
            "templates/Hud.json: (root): not valid JSON: line 1, column 105: nested deeper than 64 levels"},
        BadFile{"position of the wrong kind", R"({"children": [{"name": "a"}, {"name": "b", "pos": [1]}]})",
                "templates/Hud.json: children[1].pos: expected an array of 2 or 3 numbers"},
        BadFile{"misspelt field", R"({"components": [{"type": "Label", "colour": [1, 1, 1]}]})",
                "templates/Hud.json: components[0].colour: unknown field of Label"},
        BadFile{"misspelt node key", R"({"children": [{"name": "a", "chidren": []}]})",
                "templates/Hud.json: children[0].chidren: unknown key of a node"},
        BadFile{
            "unknown choice", R"({"components": [{"type": "Image", "fillMethod": "diagonal"}]})",
            "templates/Hud.json: components[0].fillMethod: expected none, horizontal, vertical or radial"},
        BadFile{
            "path that finds nothing",
            R"({"components": [{"type": "RefProbe", "target": "panel/nope"}], "children": [{"name": "panel"}]})",
            "templates/Hud.json: components[0].target: no node \"panel/nope\" under the template root"},
        BadFile{
            "path to a node without the component",
            R"({"components": [{"type": "RefProbe", "label": "panel"}], "children": [{"name": "panel"}]})",
            "templates/Hud.json: components[0].label: the node has no component of the referenced type"},
        BadFile{"one of several paths finds nothing",
                R"({"components": [{"type": "RefProbe", "many": ["", "x"]}]})",
                "templates/Hud.json: components[0].many[1]: no node \"x\""},
        BadFile{"base without assets", R"({"base": "Other"})", "templates/Hud.json: base: no asset system"},
        BadFile{"base below the root without assets", R"({"children": [{"name": "a", "base": "Other"}]})",
                "templates/Hud.json: children[0].base: no asset system"}),
    [](const ::testing::TestParamInfo<BadFile>& param) {
        // GoogleTest does not accept spaces or punctuation in the names of parameterised tests, so
        // only letters and digits are kept: "not JSON" becomes "notJSON". The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name;
        for (const char* p = param.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST_F(TemplateTest, BadTemplateLoadDeliversNothing) {
    AssetFolder folder;
    folder.Write(
        "templates/Hud.json",
        R"({"children": [{"name": "a", "components": [{"type": "Label"}, {"type": "Image", "color": "red"}]}]})");
    bool called = false;
    // Starts as a valid template, so that finding null afterwards proves the callback was handed
    // null and did not merely leave the variable alone.
    std::shared_ptr<eng::Template> got = Parse("{}");
    folder.assets.LoadAsync<eng::Template>("Hud", [&](std::shared_ptr<eng::Template> t) {
        called = true;
        got = std::move(t);
    });
    // Finishes the pending load before the checks. The callback holds references to this test's
    // locals, so it has to run before they go out of scope.
    folder.assets.CompleteAll();
    EXPECT_TRUE(called);
    EXPECT_FALSE(got);
    // The callback receives no error text, so the reason for the failure is looked for in the log.
    EXPECT_TRUE(eng::Log::Contains(
        "templates/Hud.json: children[0].components[1].color: expected an array of 3 or 4 numbers"));
}

TEST_F(TemplateTest, SceneFileBuildsUnderTheSceneRootWithoutSuffix) {
    AssetFolder folder;
    // The root is called "Canvas" although the key is "game": the rule that a template's root is
    // named after its key does not hold for scenes. The probe's path starts at that root, which is
    // why it repeats "GameLogic", the name of the probe's own node.
    folder.Write("scenes/game.json", R"({"name": "Canvas", "scale": 0.01, "children": [
        {"name": "GameLogic", "components": [{"type": "RefProbe", "target": "GameLogic/enemyRoot"}],
         "children": [{"name": "enemyRoot"}]}]})");
    eng::Node* root = eng::SceneLoader::Load(*scene, "game", folder.assets);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "Canvas");
    EXPECT_EQ(root->Parent(), scene->Root());
    eng::Node* logic = scene->FindByName("GameLogic");
    ASSERT_TRUE(logic);
    auto* probe = logic->GetComponent<RefProbe>();
    ASSERT_TRUE(probe);
    // The probe has woken by the time Load returns, with its target resolved beforehand, just as
    // in an instantiated template.
    EXPECT_TRUE(probe->targetAtAwake);
    // A scene that cannot be loaded gives null and leaves its message in the log.
    EXPECT_FALSE(eng::SceneLoader::Load(*scene, "missing", folder.assets));
    EXPECT_TRUE(eng::Log::Contains("scenes/missing.json: no such file"));
}
