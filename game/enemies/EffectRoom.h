#pragma once
#include "engine/scene/Node.h"

// Hit marks and sparks are shown as children of an enemy's node, a few at once. The enemy's bar
// makes room for them as the node is made (a pooled node is made once and handed out many times),
// not the first time effects pile up on it during a battle.
inline void MakeEffectRoom(eng::Node* enemy) {
    constexpr int kEffectRoom = 8;
    if (enemy) enemy->ReserveChildren(enemy->ChildCount() + kEffectRoom);
}
