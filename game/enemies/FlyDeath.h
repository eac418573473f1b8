#pragma once
#include <string>

#include "engine/anim/FrameAnimation.h"
#include "engine/scene/Component.h"
#include "game/framework/IResetable.h"

// The picture of a troop blown away by the wind: it shows the troop's card picture on its child
// "Image" and, once the picture is there, plays its fly-away animation.
class FlyDeath : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(FlyDeath)

    // The fly-away motion; it plays while enabled (set in the template).
    eng::Ref<eng::FrameAnimation> anima;

    // `icon` is the troop's class name ("Infantry", "Archers", ...), a sprite of the "card" atlas.
    void Init(const std::string& icon);
    // Handed out again by the pool: the animation waits for the next picture.
    void onReset() override;

    void Read(eng::FieldReader& r) override;
};
