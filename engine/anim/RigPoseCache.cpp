/*
 * Looks a pose up in one process-wide table, by rig and then by animation and whole frame number,
 * and computes it only when it is absent.
 */
#include "engine/anim/RigPoseCache.h"

#include <cmath>
#include <map>
#include <utility>

namespace eng {

namespace {

struct RigPoses {
    // Keeps the rig alive, so the address that keys the outer map cannot pass to another rig.
    std::shared_ptr<const RigData> rig;
    std::map<std::pair<const RigAnimation*, long>, std::shared_ptr<const RigPose>> poses;
};

std::map<const RigData*, RigPoses>& Rigs() {
    static std::map<const RigData*, RigPoses> rigs;
    return rigs;
}

}  // namespace

std::shared_ptr<const RigPose> RigPoseCache::Get(const std::shared_ptr<const RigData>& rig,
                                                 const RigAnimation* anim, float time) {
    if (!rig) return nullptr;
    long frame = anim ? std::lround(static_cast<double>(time) * kFramesPerSecond) : 0;
    RigPoses& kept = Rigs()[rig.get()];
    kept.rig = rig;
    auto key = std::make_pair(anim, frame);
    auto it = kept.poses.find(key);
    if (it != kept.poses.end()) return it->second;
    if (kept.poses.size() >= kMaxPerRig) kept.poses.clear();
    auto pose = std::make_shared<RigPose>();
    // Posed at the frame's own time, not the caller's: 0.51 s gives frame 31, posed at about 0.517
    // s, whoever asks first.
    pose->Compute(*rig, anim, static_cast<float>(static_cast<double>(frame) / kFramesPerSecond));
    kept.poses.emplace(key, pose);
    return pose;
}

size_t RigPoseCache::Size() {
    size_t n = 0;
    for (const auto& [rig, kept] : Rigs())
        n += kept.poses.size();
    return n;
}

void RigPoseCache::Clear() {
    Rigs().clear();
}

}  // namespace eng
