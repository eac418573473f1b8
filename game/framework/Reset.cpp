/*
 * Overwrites the local position, rotation and scale, and does nothing when the component has no
 * node.
 */
#include "game/framework/Reset.h"

#include "engine/scene/Node.h"

void Reset::onReset() {
    eng::Node* node = GetNode();
    if (!node) return;
    node->SetLocalPosition({0, 0, 0});
    node->SetRotation(0);
    node->SetLocalScale({1, 1, 1});
}
