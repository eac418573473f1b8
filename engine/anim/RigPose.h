#pragma once
#include <string_view>
#include <vector>

#include "engine/anim/Affine2D.h"
#include "engine/anim/RigData.h"

namespace eng {

// Where one part is drawn: its frame within the rig, whether it shows, and its colour.
struct RigSlotPose {
    // Maps the slot's own frame (its pivot at the origin, y up, unscaled by w and h) to rig space.
    Affine2D world;
    bool visible = true;
    RigColor color;  // to be multiplied with the skeleton's tint
};

// Poses a rig at a moment of one of its animations: every bone's and every slot's transform within the rig.
class RigPose {
public:
    // Poses `rig` `time` seconds into `anim` (nullptr: the setup pose). The time is used as given: keys
    // hold before the first and after the last, and a looping player wraps the time itself.
    void Compute(const RigData& rig, const RigAnimation* anim, float time);
    // The same with the animation looked up by name; an unknown or empty name gives the setup pose.
    void Compute(const RigData& rig, std::string_view animName, float time);

    const std::vector<Affine2D>& Bones() const { return m_bones; }     // in RigData::bones order
    const std::vector<RigSlotPose>& Slots() const { return m_slots; }  // in RigData::slots (draw) order

    // Maps the part's unit square ((0, 0) its bottom-left corner, (1, 1) its top-right) to rig space.
    static Affine2D PartTransform(const RigSlot& slot, const RigSlotPose& pose);

    // Values of a timeline at `time`: linear between keys, held outside them; `fallback` when it is empty.
    static float Sample(const std::vector<RigFloatKey>& keys, float time, float fallback);
    static Affine2D::Point Sample(const std::vector<RigVec2Key>& keys, float time, Affine2D::Point fallback);
    static bool Sample(const std::vector<RigBoolKey>& keys, float time, bool fallback);
    static RigColor Sample(const std::vector<RigColorKey>& keys, float time, RigColor fallback);

private:
    std::vector<Affine2D> m_bones;
    std::vector<RigSlotPose> m_slots;
};

}  // namespace eng
