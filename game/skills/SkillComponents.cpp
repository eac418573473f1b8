/*
 * Ties each component class to the name that templates and the scene use for it, so these strings
 * must match the data exactly.
 */
#include "game/skills/SkillComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/skills/Bullet.h"
#include "game/skills/ClickEvent.h"
#include "game/skills/EffectMove.h"
#include "game/skills/SpiralMotion.h"

void RegisterSkillComponents() {
    eng::ComponentRegistry& r = eng::ComponentRegistry::Instance();
    r.Register<ClickEvent>("ClickEvent");
    r.Register<Bullet>("Bullet");
    r.Register<EffectMove>("EffectMove");
    r.Register<SpiralMotion>("SpiralMotion");
}
