#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// RGBA colour of a rig part, components from 0 to 1.
struct RigColor {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const RigColor&) const = default;
};

// A bone's setup pose in its parent's frame (y up, degrees counter-clockwise).
struct RigBone {
    std::string name;
    int parent = -1;  // index into RigData::bones, always lower than the bone's own; -1 hangs from the origin
    float x = 0, y = 0, rot = 0, sx = 1, sy = 1;
};

// A drawn part: a sprite of size w x h whose pivot point sits at (x, y) in its bone's frame.
struct RigSlot {
    std::string name;
    int bone = 0;
    std::string sprite;  // "<atlas>/<sprite>"
    float x = 0, y = 0, rot = 0;
    float w = 0, h = 0;
    // Fractions of the part's width and height, measured from its left and bottom edges (y up, as the
    // rig); (0.5, 0.5) is the centre, (0.5, 1) the middle of the top edge.
    float pivotX = 0.5f, pivotY = 0.5f;
    bool visible = true;
};

struct RigFloatKey {
    float time = 0;
    float value = 0;
};
struct RigVec2Key {
    float time = 0;
    float x = 0, y = 0;
};
struct RigBoolKey {
    float time = 0;
    bool value = true;
};
struct RigColorKey {
    float time = 0;
    RigColor color;
};

// The timelines an animation holds for one bone; an empty timeline leaves that channel in setup pose.
struct RigBoneTimeline {
    int bone = 0;
    std::vector<RigFloatKey> rotate;    // degrees added to the setup rotation
    std::vector<RigVec2Key> translate;  // added to the setup position
    std::vector<RigVec2Key> scale;      // multiplied with the setup scale
};

struct RigSlotTimeline {
    int slot = 0;
    std::vector<RigBoolKey> visible;  // stepped
    std::vector<RigColorKey> color;   // multiplied with the skeleton's tint
};

// One named animation; keys within each timeline are in time order.
struct RigAnimation {
    std::string name;
    float duration = 0;
    std::vector<RigBoneTimeline> bones;
    std::vector<RigSlotTimeline> slots;
};

// A parsed rig file: bones in parent-before-child order, slots in draw order, and the animations.
class RigData {
public:
    float width = 0, height = 0;  // the figure's bounding box
    std::vector<RigBone> bones;
    std::vector<RigSlot> slots;
    std::vector<RigAnimation> animations;

    // Reads a rig from the JSON text of a rig file. On failure returns nothing and sets `error` to a text
    // naming `fileName` and the JSON path of the offending value ("Infantry.json: /bones/3/parent: ...").
    static std::optional<RigData> Parse(std::string_view jsonText, std::string_view fileName,
                                        std::string& error);
    // Reads and parses the rig file at `path`; a missing file is an error like any other.
    static std::optional<RigData> Load(const std::string& path, std::string& error);

    // The animation of that name, or nullptr.
    const RigAnimation* FindAnimation(std::string_view name) const;
    int FindBone(std::string_view name) const;  // -1 when absent
    int FindSlot(std::string_view name) const;  // -1 when absent
};

}  // namespace eng
