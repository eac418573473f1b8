#pragma once
#include <string>

#include "game/data/BaseData.h"

// One level row of a skill, and also the live parameters of a held skill (which copies its rows
// into a record of its own before changing anything). The row with id 1 is a skill's start.
struct SkillData : BaseData {
    float att = 0;           // a hit deals att to att + 20
    int attLevel = 0;        // damage level this row stands for
    std::string effectName;  // node template of the skill's effect
    int peopleLevel = 0;     // target-count level this row stands for
    int maxpeople = 0;       // most enemies one use hits
    float range = 0;         // reach of the skill
    int rangeLevel = 0;      // range level this row stands for
    int coolLevel = 0;       // cooldown level this row stands for
    float cooldown = 0;      // seconds between uses
    int type = 0;            // the SkillType value
    std::string iconName;    // sprite of the skill's icon in the "ui" atlas
};
