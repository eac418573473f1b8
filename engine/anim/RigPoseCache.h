#pragma once
#include <memory>

#include "engine/anim/RigData.h"
#include "engine/anim/RigPose.h"

namespace eng {

// Poses shared by every skeleton of a rig: each is computed once per animation frame (kFramesPerSecond
// of them a second) and kept, so that a field of troops of one type, playing the same few
// animations, poses each frame of them once instead of once per troop. A rig's poses are dropped
// together when they grow past kMaxPerRig.
class RigPoseCache {
public:
    static constexpr float kFramesPerSecond = 60;
    static constexpr size_t kMaxPerRig = 4096;

    // The pose of `rig` `time` seconds into `anim` (nullptr: the setup pose), the time taken to the
    // nearest animation frame. The rig is kept while its poses are.
    static std::shared_ptr<const RigPose> Get(const std::shared_ptr<const RigData>& rig,
                                              const RigAnimation* anim, float time);
    // How many poses are kept, over every rig.
    static size_t Size();
    static void Clear();
};

}  // namespace eng
