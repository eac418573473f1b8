#pragma once
#include "game/enemies/TroopAttri.h"

// The shield bearer's statistics; it walks at 0.2 by default.
class HypaspistAttri : public TroopAttri<CharactorType::Hypaspist> {
public:
    HypaspistAttri() : TroopAttri(0.2f) {}
};
