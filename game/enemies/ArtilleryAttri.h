#pragma once
#include "game/enemies/TroopAttri.h"

// The bomber's statistics; it runs at the wall at 2.0 by default.
class ArtilleryAttri : public TroopAttri<CharactorType::Artillery> {
public:
    ArtilleryAttri() : TroopAttri(2.0f) {}
};
