#pragma once
#include "game/enemies/TroopAttri.h"

// The foot soldier's statistics; it walks at 0.3 by default.
class InfantryAttri : public TroopAttri<CharactorType::Infantry> {
public:
    InfantryAttri() : TroopAttri(0.3f) {}
};
