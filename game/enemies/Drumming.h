#pragma once
#include "game/enemies/StandardTroop.h"

// The war drummer: it never attacks the wall. Every 3 seconds, walking or standing, it beats its
// drum and heals up to four enemies close to it (itself taking one of the places) by its attack
// value. It takes the elements as the foot soldiers do, but no drum can heal the drummer.
class Drumming : public StandardTroop {
public:
    Drumming();

    void Move() override;
    void onReset() override;

    // One drum beat: the heal for those around and the beat shown on the drum.
    void DoBuff();

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;

private:
    bool ismoveing = false;  // the walk animation has been started since the last beat
};
