#pragma once
#include "game/framework/BaseUI.h"

// The in-battle panel: level progress, the wall's bar, skill icons and the battle's buttons. For
// now it only takes the battle's start.
class BattlePanel : public BaseUI {
public:
    ENG_COMPONENT(BattlePanel)

    // Called after showing, at each battle start: the level's enemy total (the only value used),
    // the kills so far and the wall's hit points.
    void Init(int count, int killCount, float hp);
};
