/*
 * Registers the battle's component classes under the names that templates and the scene file use
 * for them, so a changed string here must be changed there too.
 */
#include "game/battle/BattleComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/battle/GameLogic.h"
#include "game/enemies/Arrow.h"
#include "game/enemies/EnemyView.h"
#include "game/enemies/FlyDeath.h"
#include "game/enemies/HealthBar.h"

void RegisterBattleComponents() {
    eng::ComponentRegistry& r = eng::ComponentRegistry::Instance();
    r.Register<GameLogic>("GameLogic");
    r.Register<Arrow>("Arrow");
    r.Register<FlyDeath>("FlyDeath");
    r.Register<EnemyView>("EnemyView");
    r.Register<HealthBar>("HealthBar");
}
