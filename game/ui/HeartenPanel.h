#pragma once
#include "game/framework/BaseUI.h"

// The rally: once per battle, double the basic attack's damage for gemstones or a video.
class HeartenPanel : public BaseUI {
public:
    ENG_COMPONENT(HeartenPanel)
};
