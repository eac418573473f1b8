#pragma once
#include "game/enemies/TroopAttri.h"

// The commander's statistics; it walks at 0.3 by default.
class LeaderAttri : public TroopAttri<CharactorType::Leader> {
public:
    LeaderAttri() : TroopAttri(0.3f) {}
};
