#pragma once
#include "game/enemies/TroopAttri.h"

// The horseman's statistics; it rides at 0.5 by default.
class CavalryAttri : public TroopAttri<CharactorType::Cavalry> {
public:
    CavalryAttri() : TroopAttri(0.5f) {}
};
