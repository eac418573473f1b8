/*
 * Turns the JSON text of a rig into a RigData, or into one error line that names the file, the
 * place and the problem. Load reads the file and hands its text to Parse, which has nlohmann build
 * the document and RigReader walk it. Bones are read first, then slots, then animations, because
 * the later sections refer to earlier ones by name and store them as indices. A broken rule throws
 * a RigError that Parse catches, so a half-filled rig is dropped and never returned.
 */
#include "engine/anim/RigData.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace eng {
namespace {

using Json = nlohmann::json;

// Thrown inside the reader only; Parse turns it into the error text.
struct RigError {
    // Where the offending value stands, as a JSON pointer such as /bones/3/parent.
    std::string path;
    std::string message;
};

// Escapes a member name as JSON Pointer asks, so that a slash inside a name is not taken for a
// path step: "a/b~c" becomes "a~1b~0c". Going character by character keeps the `~` of a new "~1"
// from being escaped again.
std::string EscapePointerToken(const std::string& token) {
    std::string out;
    for (char ch : token) {
        if (ch == '~') {
            out += "~0";
        } else if (ch == '/') {
            out += "~1";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string Child(const std::string& path, const std::string& key) {
    return path + "/" + EscapePointerToken(key);
}
std::string Child(const std::string& path, size_t index) {
    return path + "/" + std::to_string(index);
}

// The root's path is the empty string, which would leave a gap in the message, so it is shown as
// "/".
[[noreturn]] void Fail(const std::string& path, std::string message) {
    throw RigError{path.empty() ? "/" : path, std::move(message)};
}

const char* KindName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::discarded:
            return "nothing";
        default:
            return "a number";
    }
}

void Expect(bool ok, const Json& v, const std::string& path, const char* wanted) {
    if (!ok) Fail(path, std::string("expected ") + wanted + ", found " + KindName(v));
}

const Json& ExpectObject(const Json& v, const std::string& path) {
    Expect(v.is_object(), v, path, "an object");
    return v;
}

const Json& ExpectArray(const Json& v, const std::string& path) {
    Expect(v.is_array(), v, path, "an array");
    return v;
}

// Takes whole numbers as well as fractions; both end up as float. Like its siblings it checks the
// type first, because a failed `get` throws nlohmann's own exception, which Parse does not turn
// into error text.
float ExpectNumber(const Json& v, const std::string& path) {
    Expect(v.is_number(), v, path, "a number");
    return v.get<float>();
}

std::string ExpectString(const Json& v, const std::string& path) {
    Expect(v.is_string(), v, path, "a string");
    return v.get<std::string>();
}

bool ExpectBool(const Json& v, const std::string& path) {
    Expect(v.is_boolean(), v, path, "true or false");
    return v.get<bool>();
}

// Rejects members a rig does not know, so that a misspelt "rotation" is not silently ignored.
void OnlyMembers(const Json& obj, const std::string& path, std::initializer_list<const char*> known) {
    for (const auto& [key, value] : obj.items()) {
        bool found =
            std::any_of(known.begin(), known.end(), [&member = key](const char* k) { return member == k; });
        if (!found) Fail(Child(path, key), "unknown member \"" + key + "\"");
    }
}

// The pointer leads into `obj` and is good only while the document lives. A member set to null is
// still found, so it does not count as absent.
const Json* Member(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const Json& Required(const Json& obj, const std::string& path, const char* key) {
    const Json* v = Member(obj, key);
    if (v == nullptr) Fail(Child(path, key), std::string("missing \"") + key + "\"");
    return *v;
}

// The fallback stands in for an absent member only; a present one of the wrong type, null
// included, is an error.
float OptionalNumber(const Json& obj, const std::string& path, const char* key, float fallback) {
    const Json* v = Member(obj, key);
    return v == nullptr ? fallback : ExpectNumber(*v, Child(path, key));
}

void ReadPair(const Json& v, const std::string& path, float& x, float& y) {
    ExpectArray(v, path);
    if (v.size() != 2) Fail(path, "expected two numbers, found " + std::to_string(v.size()) + " values");
    x = ExpectNumber(v[0], Child(path, size_t{0}));
    y = ExpectNumber(v[1], Child(path, size_t{1}));
}

// Reads one timeline: an array of keys, each `[time, values...]` with `valueCount` values, in time order.
// `readValue` reads value i of a key from its JSON element.
template <typename Key, typename ReadValue>
std::vector<Key> ReadKeys(const Json& v, const std::string& path, size_t valueCount, ReadValue readValue) {
    ExpectArray(v, path);
    std::vector<Key> keys;
    keys.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        std::string keyPath = Child(path, i);
        const Json& k = ExpectArray(v[i], keyPath);
        // One element more than the values, for the time: a translate key [0.5, 10, 20] has
        // valueCount 2 and size 3.
        if (k.size() != valueCount + 1) {
            Fail(keyPath, "expected [time, " + std::to_string(valueCount) + " value" +
                              (valueCount == 1 ? "" : "s") + "], found " + std::to_string(k.size()) +
                              " values");
        }
        Key key;
        key.time = ExpectNumber(k[0], Child(keyPath, size_t{0}));
        if (key.time < 0) Fail(Child(keyPath, size_t{0}), "key time is negative");
        // Equal times pass, since two keys at one time make a jump in RigPose. An earlier time is
        // refused because the search there is a binary one and needs sorted keys.
        if (!keys.empty() && key.time < keys.back().time) {
            Fail(Child(keyPath, size_t{0}), "key time is earlier than the key before it");
        }
        for (size_t j = 0; j < valueCount; ++j)
            readValue(key, j, k[j + 1], Child(keyPath, j + 1));
        keys.push_back(key);
    }
    return keys;
}

// Walks the parsed document and fills the rig it is given. The first broken rule ends the walk by
// throwing and leaves that rig partly filled, so the caller must discard it.
class RigReader {
public:
    RigReader(RigData& rig) : m_rig(rig) {}

    void Read(const Json& root) {
        ExpectObject(root, "");
        OnlyMembers(root, "", {"size", "bones", "slots", "animations"});
        ReadPair(Required(root, "", "size"), "/size", m_rig.width, m_rig.height);
        if (m_rig.width <= 0 || m_rig.height <= 0) Fail("/size", "the size must be positive");
        // The order of these calls matters, whatever the order in the file: slots look up bones by
        // name, and animations look up both.
        ReadBones(Required(root, "", "bones"), "/bones");
        ReadSlots(Required(root, "", "slots"), "/slots");
        if (const Json* anims = Member(root, "animations")) ReadAnimations(*anims, "/animations");
    }

private:
    void ReadBones(const Json& v, const std::string& path) {
        ExpectArray(v, path);
        if (v.empty()) Fail(path, "a rig needs at least one bone");
        for (size_t i = 0; i < v.size(); ++i) {
            std::string p = Child(path, i);
            const Json& b = ExpectObject(v[i], p);
            OnlyMembers(b, p, {"name", "parent", "x", "y", "rot", "sx", "sy"});
            RigBone bone;
            bone.name = ExpectString(Required(b, p, "name"), Child(p, "name"));
            if (bone.name.empty()) Fail(Child(p, "name"), "a bone needs a name");
            if (m_rig.FindBone(bone.name) >= 0)
                Fail(Child(p, "name"), "bone \"" + bone.name + "\" is defined twice");
            if (const Json* parent = Member(b, "parent")) {
                std::string parentName = ExpectString(*parent, Child(p, "parent"));
                // The bone itself is not in the list yet, so only earlier bones can be found. That
                // rules out cycles and a bone being its own parent, and makes each parent index
                // lower than the child's, as RigPose::Compute relies on.
                bone.parent = m_rig.FindBone(parentName);
                if (bone.parent < 0) {
                    Fail(Child(p, "parent"),
                         "unknown bone \"" + parentName + "\" (parents come before their children)");
                }
            }
            bone.x = OptionalNumber(b, p, "x", 0);
            bone.y = OptionalNumber(b, p, "y", 0);
            bone.rot = OptionalNumber(b, p, "rot", 0);
            bone.sx = OptionalNumber(b, p, "sx", 1);
            bone.sy = OptionalNumber(b, p, "sy", 1);
            m_rig.bones.push_back(std::move(bone));
        }
    }

    void ReadSlots(const Json& v, const std::string& path) {
        ExpectArray(v, path);
        for (size_t i = 0; i < v.size(); ++i) {
            std::string p = Child(path, i);
            const Json& s = ExpectObject(v[i], p);
            OnlyMembers(s, p, {"name", "bone", "sprite", "x", "y", "rot", "w", "h", "pivot", "visible"});
            RigSlot slot;
            slot.name = ExpectString(Required(s, p, "name"), Child(p, "name"));
            if (slot.name.empty()) Fail(Child(p, "name"), "a slot needs a name");
            if (m_rig.FindSlot(slot.name) >= 0)
                Fail(Child(p, "name"), "slot \"" + slot.name + "\" is defined twice");
            std::string boneName = ExpectString(Required(s, p, "bone"), Child(p, "bone"));
            slot.bone = m_rig.FindBone(boneName);
            if (slot.bone < 0) Fail(Child(p, "bone"), "unknown bone \"" + boneName + "\"");
            slot.sprite = ExpectString(Required(s, p, "sprite"), Child(p, "sprite"));
            // Both halves must be non-empty: "unit/arm" passes, while "unit", "/arm" and "unit/"
            // fail. Only the first slash is examined, so the sprite part may hold more of them.
            // Whether the sprite exists is not checked here.
            size_t slash = slot.sprite.find('/');
            if (slash == 0 || slash == std::string::npos || slash + 1 == slot.sprite.size()) {
                Fail(Child(p, "sprite"), "expected \"<atlas>/<sprite>\", found \"" + slot.sprite + "\"");
            }
            slot.x = OptionalNumber(s, p, "x", 0);
            slot.y = OptionalNumber(s, p, "y", 0);
            slot.rot = OptionalNumber(s, p, "rot", 0);
            slot.w = ExpectNumber(Required(s, p, "w"), Child(p, "w"));
            slot.h = ExpectNumber(Required(s, p, "h"), Child(p, "h"));
            if (slot.w <= 0) Fail(Child(p, "w"), "the width must be positive");
            if (slot.h <= 0) Fail(Child(p, "h"), "the height must be positive");
            // The pivot is not held to 0..1, so a point outside the part is accepted. Left out, it
            // stays at the centre.
            if (const Json* pivot = Member(s, "pivot"))
                ReadPair(*pivot, Child(p, "pivot"), slot.pivotX, slot.pivotY);
            if (const Json* visible = Member(s, "visible"))
                slot.visible = ExpectBool(*visible, Child(p, "visible"));
            m_rig.slots.push_back(std::move(slot));
        }
    }

    void ReadAnimations(const Json& v, const std::string& path) {
        ExpectObject(v, path);
        // nlohmann keeps object members sorted by key and one per key, so animations end up in
        // alphabetical order rather than file order, and no check for duplicates is needed as it
        // is for bones and slots.
        for (const auto& [name, body] : v.items()) {
            std::string p = Child(path, name);
            ExpectObject(body, p);
            OnlyMembers(body, p, {"duration", "bones", "slots"});
            RigAnimation anim;
            anim.name = name;
            anim.duration = ExpectNumber(Required(body, p, "duration"), Child(p, "duration"));
            // Key times are not compared with the duration and may lie beyond it.
            if (anim.duration <= 0) Fail(Child(p, "duration"), "the duration must be positive");
            if (const Json* bones = Member(body, "bones")) ReadBoneTimelines(*bones, Child(p, "bones"), anim);
            if (const Json* slots = Member(body, "slots")) ReadSlotTimelines(*slots, Child(p, "slots"), anim);
            m_rig.animations.push_back(std::move(anim));
        }
    }

    void ReadBoneTimelines(const Json& v, const std::string& path, RigAnimation& anim) {
        ExpectObject(v, path);
        for (const auto& [boneName, body] : v.items()) {
            std::string p = Child(path, boneName);
            RigBoneTimeline tl;
            // The member name is the bone's name, resolved here to the index that RigPose works
            // with. A channel left out stays an empty vector, which means setup pose.
            tl.bone = m_rig.FindBone(boneName);
            if (tl.bone < 0) Fail(p, "unknown bone \"" + boneName + "\"");
            ExpectObject(body, p);
            OnlyMembers(body, p, {"rotate", "translate", "scale"});
            auto readFloat = [](RigFloatKey& k, size_t, const Json& e, const std::string& ep) {
                k.value = ExpectNumber(e, ep);
            };
            // The conditional picks a reference, so value 0 is stored in x and value 1 in y.
            auto readVec2 = [](RigVec2Key& k, size_t j, const Json& e, const std::string& ep) {
                (j == 0 ? k.x : k.y) = ExpectNumber(e, ep);
            };
            if (const Json* t = Member(body, "rotate"))
                tl.rotate = ReadKeys<RigFloatKey>(*t, Child(p, "rotate"), 1, readFloat);
            if (const Json* t = Member(body, "translate")) {
                tl.translate = ReadKeys<RigVec2Key>(*t, Child(p, "translate"), 2, readVec2);
            }
            if (const Json* t = Member(body, "scale"))
                tl.scale = ReadKeys<RigVec2Key>(*t, Child(p, "scale"), 2, readVec2);
            anim.bones.push_back(std::move(tl));
        }
    }

    void ReadSlotTimelines(const Json& v, const std::string& path, RigAnimation& anim) {
        ExpectObject(v, path);
        for (const auto& [slotName, body] : v.items()) {
            std::string p = Child(path, slotName);
            RigSlotTimeline tl;
            tl.slot = m_rig.FindSlot(slotName);
            if (tl.slot < 0) Fail(p, "unknown slot \"" + slotName + "\"");
            ExpectObject(body, p);
            OnlyMembers(body, p, {"visible", "color"});
            auto readBool = [](RigBoolKey& k, size_t, const Json& e, const std::string& ep) {
                k.value = ExpectBool(e, ep);
            };
            auto readColor = [](RigColorKey& k, size_t j, const Json& e, const std::string& ep) {
                // Maps value j to a channel in r, g, b, a order: [0.2, 1, 0, 0, 0.5] is
                // half-transparent red at time 0.2. ReadKeys is called with 4 values, which keeps
                // j within the array. The 0 to 1 range is not enforced.
                float* channels[] = {&k.color.r, &k.color.g, &k.color.b, &k.color.a};
                *channels[j] = ExpectNumber(e, ep);
            };
            if (const Json* t = Member(body, "visible"))
                tl.visible = ReadKeys<RigBoolKey>(*t, Child(p, "visible"), 1, readBool);
            if (const Json* t = Member(body, "color"))
                tl.color = ReadKeys<RigColorKey>(*t, Child(p, "color"), 4, readColor);
            anim.slots.push_back(std::move(tl));
        }
    }

    RigData& m_rig;
};

// nlohmann's messages open with "[json.exception.parse_error.101] "; the reader wants the rest.
std::string WithoutExceptionTag(const std::string& what) {
    if (!what.empty() && what.front() == '[') {
        size_t close = what.find("] ");
        if (close != std::string::npos) return what.substr(close + 2);
    }
    return what;
}

}  // namespace

std::optional<RigData> RigData::Parse(std::string_view jsonText, std::string_view fileName,
                                      std::string& error) {
    Json root;
    try {
        root = Json::parse(jsonText.begin(), jsonText.end());
    } catch (const Json::parse_error& e) {
        error = std::string(fileName) + ": not valid JSON: " + WithoutExceptionTag(e.what());
        return std::nullopt;
    }
    RigData rig;
    // The text is valid JSON from here on, so a failure now carries a path into the document
    // instead of the parser's position.
    try {
        RigReader(rig).Read(root);
    } catch (const RigError& e) {
        error = std::string(fileName) + ": " + e.path + ": " + e.message;
        return std::nullopt;
    }
    // Clears what an earlier failed call may have left in the caller's string.
    error.clear();
    return rig;
}

std::optional<RigData> RigData::Load(const std::string& path, std::string& error) {
    // Binary mode keeps the bytes as they are, so positions in parser messages match the file. An
    // empty file gets through to Parse and is reported as invalid JSON.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

// The pointer leads into `animations`, so changing that list or destroying the rig makes it
// invalid.
const RigAnimation* RigData::FindAnimation(std::string_view name) const {
    for (const RigAnimation& anim : animations) {
        if (anim.name == name) return &anim;
    }
    return nullptr;
}

// RigReader also calls this while `bones` is still growing, so the answer then covers the bones
// read so far. An index stays right as further bones are appended.
int RigData::FindBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The index is also the slot's place in the poses that RigPose computes.
int RigData::FindSlot(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace eng
