#include "game/skills/ClickEvent.h"

#include "game/framework/MsgEventSystem.h"
#include "game/skills/SkillKeys.h"

void ClickEvent::OnPointerClick(const eng::PointerEvent& e) {
    // The tap as the camera sees it on the battlefield plane (depth 0).
    MsgEventSystem::Dispatch(SkillKeys::Event_ClickScreen, eng::Vec3{e.world.x, e.world.y, 0});
}
