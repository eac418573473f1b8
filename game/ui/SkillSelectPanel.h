#pragma once
#include "game/framework/BaseUI.h"

// Shows the upgrade-card offer, lets the player pick one card, applies it and resumes the battle.
class SkillSelectPanel : public BaseUI {
public:
    ENG_COMPONENT(SkillSelectPanel)
};
