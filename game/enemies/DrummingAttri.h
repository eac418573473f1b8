#pragma once
#include "game/enemies/TroopAttri.h"

// The war drummer's statistics; it walks at 0.4 by default.
class DrummingAttri : public TroopAttri<CharactorType::Drumming> {
public:
    DrummingAttri() : TroopAttri(0.4f) {}
};
