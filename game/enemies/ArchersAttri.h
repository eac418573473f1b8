#pragma once
#include "game/enemies/TroopAttri.h"

// The bowman's statistics; it walks at 0.2 by default.
class ArchersAttri : public TroopAttri<CharactorType::Archers> {
public:
    ArchersAttri() : TroopAttri(0.2f) {}
};
