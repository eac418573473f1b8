/*
 * Works out where the bones and slots of a rig stand at a given time of an animation. Compute
 * starts from the setup pose, has the Sample overloads read the timelines through FindSpan, and
 * stores world transforms for the bones and then for the slots, which build on them. PartTransform
 * turns one slot's pose into the transform of its sized part. Time is not wrapped here: past the
 * last key the last value holds.
 */
#include "engine/anim/RigPose.h"

#include <algorithm>

namespace eng {
namespace {

// The pair of keys around `time`, and how far between them it lies. Keys sharing a time make a jump:
// at that time the later key counts.
template <typename Key>
struct Span {
    const Key* from;
    const Key* to;
    float t;
};

// `keys` must be non-empty and sorted by time; the result points into it. `after` is the first key
// strictly later than `time`, so the divisor below is never zero. With keys at 0, 1, 1 and 2, time
// 1 starts from the second key at 1 with t = 0, and time 1.5 gives t = 0.5.
template <typename Key>
Span<Key> FindSpan(const std::vector<Key>& keys, float time) {
    auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    if (after == keys.begin()) return {&keys.front(), &keys.front(), 0};
    if (after == keys.end()) return {&keys.back(), &keys.back(), 0};
    const Key& from = *(after - 1);
    const Key& to = *after;
    return {&from, &to, (time - from.time) / (to.time - from.time)};
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// Angles are blended as plain numbers, not the short way round: halfway from 350 to 10 is 180.
float RigPose::Sample(const std::vector<RigFloatKey>& keys, float time, float fallback) {
    if (keys.empty()) return fallback;
    auto s = FindSpan(keys, time);
    return Lerp(s.from->value, s.to->value, s.t);
}

Affine2D::Point RigPose::Sample(const std::vector<RigVec2Key>& keys, float time, Affine2D::Point fallback) {
    if (keys.empty()) return fallback;
    auto s = FindSpan(keys, time);
    return {Lerp(s.from->x, s.to->x, s.t), Lerp(s.from->y, s.to->y, s.t)};
}

bool RigPose::Sample(const std::vector<RigBoolKey>& keys, float time, bool fallback) {
    if (keys.empty()) return fallback;
    // Steps instead of blending: the value of `from` holds until the next key's time is reached.
    return FindSpan(keys, time).from->value;
}

RigColor RigPose::Sample(const std::vector<RigColorKey>& keys, float time, RigColor fallback) {
    if (keys.empty()) return fallback;
    auto s = FindSpan(keys, time);
    const RigColor& a = s.from->color;
    const RigColor& b = s.to->color;
    return {Lerp(a.r, b.r, s.t), Lerp(a.g, b.g, s.t), Lerp(a.b, b.b, s.t), Lerp(a.a, b.a, s.t)};
}

void RigPose::Compute(const RigData& rig, std::string_view animName, float time) {
    Compute(rig, animName.empty() ? nullptr : rig.FindAnimation(animName), time);
}

void RigPose::Compute(const RigData& rig, const RigAnimation* anim, float time) {
    // Tables by index, so that each bone and slot finds its timeline directly. Out-of-range
    // indices are ignored, and of two timelines for one bone the later wins.
    std::vector<const RigBoneTimeline*> boneTimelines(rig.bones.size(), nullptr);
    std::vector<const RigSlotTimeline*> slotTimelines(rig.slots.size(), nullptr);
    if (anim != nullptr) {
        for (const RigBoneTimeline& tl : anim->bones) {
            if (tl.bone >= 0 && static_cast<size_t>(tl.bone) < boneTimelines.size())
                boneTimelines[tl.bone] = &tl;
        }
        for (const RigSlotTimeline& tl : anim->slots) {
            if (tl.slot >= 0 && static_cast<size_t>(tl.slot) < slotTimelines.size())
                slotTimelines[tl.slot] = &tl;
        }
    }

    m_bones.resize(rig.bones.size());
    for (size_t i = 0; i < rig.bones.size(); ++i) {
        const RigBone& bone = rig.bones[i];
        float x = bone.x, y = bone.y, rot = bone.rot, sx = bone.sx, sy = bone.sy;
        if (const RigBoneTimeline* tl = boneTimelines[i]) {
            // Each fallback leaves the setup value unchanged: 0 is added, 1 multiplied.
            rot += Sample(tl->rotate, time, 0.0f);
            Affine2D::Point move = Sample(tl->translate, time, {0, 0});
            x += move.x;
            y += move.y;
            Affine2D::Point scale = Sample(tl->scale, time, {1, 1});
            sx *= scale.x;
            sy *= scale.y;
        }
        Affine2D local = Affine2D::Compose(x, y, rot, sx, sy);
        // Parents come first, so a parent's world transform is ready when its child needs it.
        bool hasParent = bone.parent >= 0 && static_cast<size_t>(bone.parent) < i;
        m_bones[i] = hasParent ? m_bones[bone.parent] * local : local;
    }

    m_slots.resize(rig.slots.size());
    for (size_t i = 0; i < rig.slots.size(); ++i) {
        const RigSlot& slot = rig.slots[i];
        RigSlotPose& pose = m_slots[i];
        bool boneOk = slot.bone >= 0 && static_cast<size_t>(slot.bone) < m_bones.size();
        Affine2D boneWorld = boneOk ? m_bones[slot.bone] : Affine2D{};
        pose.world = boneWorld * Affine2D::Compose(slot.x, slot.y, slot.rot);
        pose.visible = slot.visible;
        pose.color = RigColor{};
        if (const RigSlotTimeline* tl = slotTimelines[i]) {
            pose.visible = Sample(tl->visible, time, slot.visible);
            pose.color = Sample(tl->color, time, RigColor{});
        }
    }
}

// Read from right to left: a unit square is stretched to w x h, shifted so that the pivot lies on
// the origin, then placed by the pose. For w = 40, h = 20 and pivot (0.5, 1) the shift is (-20,
// -20).
Affine2D RigPose::PartTransform(const RigSlot& slot, const RigSlotPose& pose) {
    return pose.world * Affine2D::Translation(-slot.pivotX * slot.w, -slot.pivotY * slot.h) *
           Affine2D::Compose(0, 0, 0, slot.w, slot.h);
}

}  // namespace eng
