#pragma once
#include "engine/input/PointerHandler.h"
#include "engine/scene/Component.h"

// The battlefield's tap area: every click on it becomes one "ClickScreen" event with the tapped
// point in world space, which the basic attack fires at. It sits under the battle panel's buttons,
// so a tap on a button never reaches it.
class ClickEvent : public eng::Component, public eng::PointerHandler {
public:
    ENG_COMPONENT(ClickEvent)

    void OnPointerClick(const eng::PointerEvent& e) override;
};
