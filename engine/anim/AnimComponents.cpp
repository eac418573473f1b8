/*
 * Ties each animation component's class to the name it is registered under; a component missing
 * here is not registered by this function.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/FrameAnimation.h"
#include "engine/anim/ParticleField.h"
#include "engine/anim/Skeleton.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterAnimComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<FrameAnimation>("FrameAnimation");
    r.Register<Skeleton>("Skeleton");
    r.Register<ParticleField>("ParticleField");
}

}  // namespace eng
