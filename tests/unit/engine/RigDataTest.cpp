/*
 * Checks that rig JSON becomes RigData with names resolved to indices and defaults filled in, and
 * that bad input yields no rig but an error naming the file and the place. Parse and Load both
 * return a result that tests false on failure and put the reason into the error string passed in.
 * One small rig written in the code covers reading, and a table of broken documents drives a
 * parameterised test for the errors. The last tests load the shipped rigs from a directory given
 * by an environment variable and are skipped without it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/RigData.h"

namespace eng {
namespace {

// A small but complete rig: three bones in a chain, two parts, a walk and an attack.
constexpr const char* kSoldier = R"({
  "size": [90, 120],
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "x": 0, "y": 40},
    {"name": "armR", "parent": "body", "x": 18, "y": 30, "rot": 10, "sx": -1, "sy": 2}
  ],
  "slots": [
    {"name": "torso", "bone": "body", "sprite": "infantry/body", "w": 44, "h": 40},
    {"name": "arm", "bone": "armR", "sprite": "infantry/arm", "x": 1, "y": -12, "rot": 5,
     "w": 14, "h": 30, "pivot": [0.5, 1], "visible": false}
  ],
  "animations": {
    "1": {"duration": 0.8, "bones": {"armR": {"rotate": [[0, 20], [0.4, -20], [0.8, 20]],
                                              "translate": [[0, 0, 0], [0.4, 0, 3]],
                                              "scale": [[0, 1, 1], [0.4, 1.2, 0.8]]}}},
    "2": {"duration": 0.4, "slots": {"arm": {"visible": [[0, true], [0.3, false]],
                                             "color": [[0, 1, 0.5, 0.5, 1]]}}}
  }
})";

TEST(RigDataTest, ReadsBonesSlotsAndAnimations) {
    std::string error;
    // The file name is only used as a label here, since the text comes from the first argument.
    auto rig = RigData::Parse(kSoldier, "Soldier.json", error);
    ASSERT_TRUE(rig) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(rig->width, 90);
    EXPECT_EQ(rig->height, 120);

    ASSERT_EQ(rig->bones.size(), 3u);
    // Parents are stored as indices into the bones array, with -1 for a bone that has none.
    EXPECT_EQ(rig->bones[0].parent, -1);
    EXPECT_EQ(rig->bones[1].parent, 0);
    const RigBone& arm = rig->bones[2];
    EXPECT_EQ(arm.parent, 1);
    EXPECT_EQ(arm.x, 18);
    EXPECT_EQ(arm.y, 30);
    EXPECT_EQ(arm.rot, 10);
    EXPECT_EQ(arm.sx, -1);
    EXPECT_EQ(arm.sy, 2);
    // The body bone gives no sx in the JSON, whereas armR gives -1, a mirrored bone.
    EXPECT_EQ(rig->bones[1].sx, 1) << "scale defaults to 1";

    ASSERT_EQ(rig->slots.size(), 2u);
    const RigSlot& torso = rig->slots[0];
    EXPECT_EQ(torso.bone, 1);
    EXPECT_EQ(torso.sprite, "infantry/body");
    // The torso leaves out pivot and visible: the pivot falls back to the middle of the part and
    // the part is shown.
    EXPECT_EQ(torso.pivotX, 0.5f);
    EXPECT_EQ(torso.pivotY, 0.5f);
    EXPECT_TRUE(torso.visible);
    const RigSlot& armSlot = rig->slots[1];
    EXPECT_EQ(armSlot.bone, 2);
    EXPECT_EQ(armSlot.x, 1);
    EXPECT_EQ(armSlot.y, -12);
    EXPECT_EQ(armSlot.rot, 5);
    EXPECT_EQ(armSlot.w, 14);
    EXPECT_EQ(armSlot.h, 30);
    EXPECT_EQ(armSlot.pivotY, 1);
    EXPECT_FALSE(armSlot.visible);

    // Animations are looked up by their name as text. "1" is a key of the JSON object, not a
    // position in a list.
    const RigAnimation* walk = rig->FindAnimation("1");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->duration, 0.8f);
    // Only bones that the animation names get a timeline, so the single entry has to say which
    // bone it drives: index 2 is armR.
    ASSERT_EQ(walk->bones.size(), 1u);
    EXPECT_EQ(walk->bones[0].bone, 2);
    ASSERT_EQ(walk->bones[0].rotate.size(), 3u);
    // A key is an array with the time first and its values after it: [0.4, -20] is time 0.4 and
    // rotation -20.
    EXPECT_FLOAT_EQ(walk->bones[0].rotate[1].time, 0.4f);
    EXPECT_EQ(walk->bones[0].rotate[1].value, -20);
    EXPECT_EQ(walk->bones[0].translate[1].y, 3);
    EXPECT_FLOAT_EQ(walk->bones[0].scale[1].x, 1.2f);
    EXPECT_FLOAT_EQ(walk->bones[0].scale[1].y, 0.8f);

    const RigAnimation* attack = rig->FindAnimation("2");
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->duration, 0.4f);
    ASSERT_EQ(attack->slots.size(), 1u);
    // As with bones, the timeline refers to its slot by index; 1 is the arm, the second slot in
    // the JSON.
    EXPECT_EQ(attack->slots[0].slot, 1);
    ASSERT_EQ(attack->slots[0].visible.size(), 2u);
    EXPECT_TRUE(attack->slots[0].visible[0].value);
    EXPECT_FALSE(attack->slots[0].visible[1].value);
    // The key [0, 1, 0.5, 0.5, 1] holds the time and then four colour values, so the leading 0
    // must not end up in the colour.
    EXPECT_EQ(attack->slots[0].color[0].color, (RigColor{1, 0.5f, 0.5f, 1}));

    // Unknown names are not errors when looked up: animations give a null pointer, and bones and
    // slots give -1, which must be checked before it is used as an index.
    EXPECT_EQ(rig->FindAnimation("3"), nullptr);
    EXPECT_EQ(rig->FindBone("armR"), 2);
    EXPECT_EQ(rig->FindBone("tail"), -1);
    EXPECT_EQ(rig->FindSlot("arm"), 1);
    EXPECT_EQ(rig->FindSlot("tail"), -1);
}

// One broken document and what its error must contain. The description becomes the name of the
// test, so it must differ from the others even after punctuation and spaces are replaced.
struct BadRig {
    const char* what;
    const char* json;
    // Text that is not valid JSON fails before there is a path, so those cases hold "not valid
    // JSON" here instead.
    const char* path;     // the JSON path the error must name
    const char* message;  // and a part of its explanation
};

class RigDataErrorTest : public testing::TestWithParam<BadRig> {};

// Bones nested 100 000 arrays deep (copying them used to overflow the stack).
const char* DeeplyNestedBones() {
    // Static, because BadRig stores plain pointers: the text must outlive this call and stay in
    // place until the tests have run.
    static const std::string text =
        R"({"size": [90, 120], "bones": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    return text.c_str();
}

TEST_P(RigDataErrorTest, NamesTheFileAndThePath) {
    const BadRig& bad = GetParam();
    std::string error;
    auto rig = RigData::Parse(bad.json, "assets/rigs/Bad.json", error);
    EXPECT_FALSE(rig);
    // A match at position 0 means that the message starts with the file name, not just that it
    // mentions it somewhere.
    EXPECT_EQ(error.rfind("assets/rigs/Bad.json: ", 0), 0u) << error;
    // A plain substring search. The case for the document root therefore looks for ": /: " with
    // its separators, as a lone "/" would already match the file name.
    EXPECT_NE(error.find(bad.path), std::string::npos) << error;
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
}

// The members of a rig without the outer braces and without slots, so that a case can add its own
// slots and close the object. Adjacent string literals are joined by the compiler, which is why
// the pieces need no operator.
#define BONES R"("size": [90, 120], "bones": [{"name": "root"}, {"name": "body", "parent": "root"}])"
// A complete and valid slot on the body bone, for cases where the fault lies in an animation and
// the slots must pass.
#define SLOT R"({"name": "torso", "bone": "body", "sprite": "infantry/body", "w": 40, "h": 40})"

// Paths count from 0 and go down into single keys: "rotate/1/0" is the time of the second key,
// "rotate/0/1" the first value after the time. Bones are resolved in order, so a parent must stand
// before its children; in "child before parent" the body bone does exist, but later, and is
// reported as unknown. Key times may not run backwards, as 0.5 followed by 0.2 does. Misspelt
// members are rejected rather than ignored, so a new member in the rig format must also be made
// known to the parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, RigDataErrorTest,
    testing::Values(
        BadRig{"broken json", R"({"size": [90, 120],)", "not valid JSON", "line 1"},
        BadRig{"number beyond double range", R"({"size": [1e400, 120]})", "not valid JSON",
               "number overflow parsing '1e400'"},
        BadRig{"nesting beyond the limit", DeeplyNestedBones(), "not valid JSON",
               "nested deeper than 64 levels"},
        BadRig{"not an object", R"([1, 2])", ": /: ", "expected an object, found an array"},
        BadRig{"missing size", R"({"bones": [{"name": "root"}], "slots": []})", "/size", "missing"},
        BadRig{"size of three", R"({"size": [1, 2, 3], "bones": [{"name": "r"}], "slots": []})", "/size",
               "two numbers"},
        BadRig{"unknown parent",
               R"({"size": [9, 9], "bones": [{"name": "root"}, {"name": "head", "parent": "neck"}],
               "slots": []})",
               "/bones/1/parent", "unknown bone \"neck\""},
        BadRig{"child before parent", R"({"size": [9, 9], "bones": [{"name": "head", "parent": "body"},
               {"name": "body"}], "slots": []})",
               "/bones/0/parent", "unknown bone \"body\""},
        BadRig{"twice the same bone",
               R"({"size": [9, 9], "bones": [{"name": "a"}, {"name": "a"}], "slots": []})", "/bones/1/name",
               "defined twice"},
        BadRig{"bone x as text", R"({"size": [9, 9], "bones": [{"name": "a", "x": "12"}], "slots": []})",
               "/bones/0/x", "expected a number, found a string"},
        BadRig{"misspelt member",
               R"({"size": [9, 9], "bones": [{"name": "a", "rotation": 12}], "slots": []})",
               "/bones/0/rotation", "unknown member"},
        BadRig{"missing sprite",
               "{" BONES R"(, "slots": [{"name": "torso", "bone": "body", "w": 4, "h": 4}]})",
               "/slots/0/sprite", "missing \"sprite\""},
        BadRig{"sprite without atlas",
               "{" BONES R"(, "slots": [{"name": "t", "bone": "body", "sprite": "body",
               "w": 4, "h": 4}]})",
               "/slots/0/sprite", "<atlas>/<sprite>"},
        BadRig{"slot on unknown bone", "{" BONES R"(, "slots": [{"name": "t", "bone": "tail", "sprite": "a/b",
               "w": 4, "h": 4}]})",
               "/slots/0/bone", "unknown bone \"tail\""},
        BadRig{"visible as number", "{" BONES R"(, "slots": [{"name": "t", "bone": "body", "sprite": "a/b",
               "w": 4, "h": 4, "visible": 1}]})",
               "/slots/0/visible", "expected true or false, found a number"},
        BadRig{"zero width", "{" BONES R"(, "slots": [{"name": "t", "bone": "body", "sprite": "a/b",
               "w": 0, "h": 4}]})",
               "/slots/0/w", "positive"},
        BadRig{"pivot as object", "{" BONES R"(, "slots": [{"name": "t", "bone": "body", "sprite": "a/b",
               "w": 4, "h": 4, "pivot": {"x": 0}}]})",
               "/slots/0/pivot", "expected an array"},
        BadRig{"animation without duration", "{" BONES ", \"slots\": [" SLOT R"(], "animations": {"1": {}}})",
               "/animations/1/duration", "missing"},
        BadRig{"animation of unknown bone", "{" BONES ", \"slots\": [" SLOT R"(], "animations": {"1":
               {"duration": 1, "bones": {"tail": {"rotate": [[0, 1]]}}}}})",
               "/animations/1/bones/tail", "unknown bone \"tail\""},
        BadRig{"animation of unknown slot", "{" BONES ", \"slots\": [" SLOT R"(], "animations": {"1":
               {"duration": 1, "slots": {"shield": {"visible": [[0, false]]}}}}})",
               "/animations/1/slots/shield", "unknown slot \"shield\""},
        BadRig{"translate key too short", "{" BONES ", \"slots\": [" SLOT R"(], "animations": {"1":
               {"duration": 1, "bones": {"body": {"translate": [[0, 0, 0], [0.5, 3]]}}}}})",
               "/animations/1/bones/body/translate/1", "2 values"},
        BadRig{"rotate key as text", "{" BONES ", \"slots\": [" SLOT R"(], "animations": {"1":
               {"duration": 1, "bones": {"body": {"rotate": [[0, "20"]]}}}}})",
               "/animations/1/bones/body/rotate/0/1", "expected a number, found a string"},
        BadRig{"visible key as number", "{" BONES ", \"slots\": [" SLOT R"(], "animations": {"1":
               {"duration": 1, "slots": {"torso": {"visible": [[0, 0]]}}}}})",
               "/animations/1/slots/torso/visible/0/1", "expected true or false"},
        BadRig{"keys out of order", "{" BONES ", \"slots\": [" SLOT R"(], "animations": {"1":
               {"duration": 1, "bones": {"body": {"rotate": [[0.5, 0], [0.2, 10]]}}}}})",
               "/animations/1/bones/body/rotate/1/0", "earlier"},
        BadRig{"colour key of four values", "{" BONES ", \"slots\": [" SLOT R"(], "animations": {"1":
               {"duration": 1, "slots": {"torso": {"color": [[0, 1, 1, 1]]}}}}})",
               "/animations/1/slots/torso/color/0", "4 values"},
        BadRig{"unknown timeline", "{" BONES ", \"slots\": [" SLOT R"(], "animations": {"1":
               {"duration": 1, "bones": {"body": {"shear": [[0, 1]]}}}}})",
               "/animations/1/bones/body/shear", "unknown member"}),
    [](const testing::TestParamInfo<BadRig>& param) {
        // Test names may hold only letters, digits and underscores, so "zero width" becomes
        // "zero_width".
        std::string name;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        for (const char* c = param.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

#undef BONES
#undef SLOT

// Without its shield the shield bearer walks and strikes with animations "3" and "4".
TEST(RigDataTest, ShieldBearerHidesItsShieldInItsOwnWalkAndStrike) {
    const char* assets = std::getenv("SC_TEST_ASSETS");
    // The skip leaves the test at once, so assets is never null below.
    if (assets == nullptr) GTEST_SKIP() << "SC_TEST_ASSETS is not set";
    std::string error;
    auto rig = RigData::Load(std::string(assets) + "/rigs/Hypaspist.json", error);
    ASSERT_TRUE(rig) << error;
    int shield = rig->FindSlot("shield");
    // Guards the index used on the next line, since a missing slot gives -1.
    ASSERT_GE(shield, 0);
    // Visible in the setup pose, so it is the animations themselves that have to hide it.
    EXPECT_TRUE(rig->slots[shield].visible);
    for (const char* name : {"3", "4"}) {
        const RigAnimation* anim = rig->FindAnimation(name);
        ASSERT_NE(anim, nullptr);
        bool hidden = false;
        for (const RigSlotTimeline& tl : anim->slots) {
            // Only the first key is looked at. A part holds that value before the key's time as
            // well, so a first value of false hides the shield from the start of the animation.
            if (tl.slot == shield && !tl.visible.empty() && !tl.visible.front().value) hidden = true;
        }
        EXPECT_TRUE(hidden) << "animation " << name;
    }
}

TEST(RigDataTest, LoadNamesAMissingFile) {
    std::string error;
    // Covers failure before any parsing: the error must still name the path that was asked for.
    EXPECT_FALSE(RigData::Load("/nonexistent/Ghost.json", error));
    EXPECT_NE(error.find("/nonexistent/Ghost.json"), std::string::npos) << error;
}

// Every shipped rig must parse and carry the animations the game plays on it.
TEST(RigDataTest, ShippedRigsHaveTheirAnimations) {
    const char* assets = std::getenv("SC_TEST_ASSETS");
    if (assets == nullptr) GTEST_SKIP() << "SC_TEST_ASSETS is not set";
    // One rig file name without its extension, and the animations that must be found in it.
    struct Expected {
        const char* rig;
        std::vector<const char*> animations;
    };
    // The list is written by hand: a rig added to the assets is only checked once it has a row
    // here.
    const Expected rigs[] = {
        {"Infantry", {"1", "2"}},  {"Hypaspist", {"1", "2", "3", "4"}},
        {"Archers", {"1", "2"}},   {"Ballista", {"1", "2"}},
        {"Cavalry", {"1", "2"}},   {"Artillery", {"1", "2"}},
        {"Drumming", {"1", "2"}},  {"Leader", {"1", "2"}},
        {"Hero", {"1", "2", "3"}},
    };
    for (const Expected& e : rigs) {
        std::string path = std::string(assets) + "/rigs/" + e.rig + ".json";
        std::string error;
        auto rig = RigData::Load(path, error);
        // Ends the whole test at the first rig that does not load, because nothing after it could
        // be checked for that rig. The EXPECT checks below report and carry on.
        ASSERT_TRUE(rig) << error;
        for (const char* name : e.animations) {
            const RigAnimation* anim = rig->FindAnimation(name);
            ASSERT_NE(anim, nullptr) << e.rig << " lacks animation " << name;
            // Bounds on the length: more than 0.2 and at most 1.6, so a zero or mistyped duration
            // is noticed.
            EXPECT_GT(anim->duration, 0.2f) << e.rig << " " << name;
            EXPECT_LE(anim->duration, 1.6f) << e.rig << " " << name;
        }
        for (const RigSlot& slot : rig->slots) {
            // The sprite name already contains the atlas: "infantry/body" is looked up as
            // atlases/infantry/body.svg. The parser checks only the form of the name, so a missing
            // picture shows up here.
            std::filesystem::path svg = std::filesystem::path(assets) / "atlases" / (slot.sprite + ".svg");
            EXPECT_TRUE(std::filesystem::exists(svg)) << e.rig << " slot " << slot.name << ": no " << svg;
        }
    }
}

}  // namespace
}  // namespace eng
