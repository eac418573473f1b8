#pragma once

// Makes the battle's components (GameLogic, Arrow, FlyDeath, EnemyView) known to templates and
// the scene file.
void RegisterBattleComponents();
