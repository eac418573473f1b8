#pragma once
#include "engine/scene/Component.h"
#include "game/framework/IResetable.h"

// Puts a reused pooled node back at its parent's origin, unrotated, at scale 1.
class Reset : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(Reset)
    void onReset() override;
};
