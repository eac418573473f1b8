#pragma once

// Makes the battle screens' components known to templates: the battle panel and its skill icon,
// the card panel and its card, the rally panel.
void RegisterBattleScreenComponents();
