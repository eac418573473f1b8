#pragma once
#include "game/enemies/TroopAttri.h"

// The horseman's statistics; it rides at 0.5 by default.
class CavalryAttri : public TroopAttri<CharactorType::Cavalry, 0.5f> {};
