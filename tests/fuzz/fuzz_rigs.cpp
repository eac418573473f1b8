// Rigs: any text is a rig or an error naming the file, never a crash; a rig that loads can be
// posed at any moment of each of its animations.
#include <cstdlib>

#include "FuzzInput.h"
#include "engine/anim/RigData.h"
#include "engine/anim/RigPose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<eng::RigData> rig = eng::RigData::Parse(FuzzText(data, size), "rigs/fuzz.json", error);
    if (!rig) {
        if (error.empty()) std::abort();
        return 0;
    }
    eng::RigPose pose;
    pose.Compute(*rig, nullptr, 0);
    for (const eng::RigAnimation& anim : rig->animations)
        for (float share : {0.0f, 0.5f, 1.0f, 2.0f})
            pose.Compute(*rig, &anim, anim.duration * share);
    return 0;
}
