/*
 * Enters two component classes in the engine's registry under text names that are independent of
 * the class names.
 */
#include "game/framework/FrameworkComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/framework/NodePool.h"
#include "game/framework/Reset.h"

void RegisterFrameworkComponents() {
    eng::ComponentRegistry& registry = eng::ComponentRegistry::Instance();
    registry.Register<Reset>("Reset");
    registry.Register<NodePool>("NodePool");
}
