#pragma once
#include "game/enemies/TroopAttri.h"

// The bolt thrower's statistics; it rolls at 0.5 by default.
class BallistaAttri : public TroopAttri<CharactorType::Ballista> {
public:
    BallistaAttri() : TroopAttri(0.5f) {}
};
