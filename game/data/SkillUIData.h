#pragma once
#include <string>

#include "game/data/GameTypes.h"

// One upgrade card of the selection panel. A new record is "no card" (erro 1) until it is filled in.
struct SkillUIData {
    int erro = 1;  // 1: no usable card, 0: a card
    std::string des;
    std::string iconName;  // sprite in the "ui" atlas
    UpgradeType upgradeType = UpgradeType::Att;
    SkillType key = SkillType::PuGong;
};
