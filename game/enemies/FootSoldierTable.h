#pragma once
#include "engine/base/Math.h"
#include "game/data/Define.h"
#include "game/data/GameTypes.h"
#include "game/enemies/Reaction.h"

// The foot soldiers' reaction table: every element hurts, and rain, sun, wind, fog and snow each
// change how some of them do. A foot soldier states only its factors: how much harder thunder and
// fire hit it (before the weather's factor), how much of a fog thrust bites again, and the colour
// of a calm-weather wind hit's number.
struct FootSoldierTable {
    float leiFactor = 1;
    float huoFactor = 1;
    float thrustFollowUp = 0.5f;
    eng::Color fengColor = Define::Color_Feng;

    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const;
};
