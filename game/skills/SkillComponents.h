#pragma once

// Makes the skills' components (ClickEvent, Bullet, EffectMove, SpiralMotion) known to templates
// and the scene file.
void RegisterSkillComponents();
