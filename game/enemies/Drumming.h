#pragma once
#include "game/enemies/StandardTroop.h"
#include "game/enemies/TroopAttri.h"
#include "game/enemies/TroopDescription.h"

// The war drummer's statistics; it walks at 0.4 by default.
using DrummingAttri = TroopAttri<CharactorType::Drumming, std::ratio<2, 5>>;

// The war drummer: it never attacks the wall. Every 3 seconds, walking or standing, it beats its
// drum and heals up to four enemies close to it (itself taking one of the places) by its attack
// value. It takes the elements as the foot soldiers do, but no drum can heal the drummer.
class Drumming : public StandardTroop {
public:
    // The troop's entry in the troop catalogue: its texts, statistics and pool.
    static const TroopDescription kDescription;

    Drumming();

    // One drum beat: the heal for those around and the beat shown on the drum.
    void DoBuff();

protected:
    void DoAttack() override;
    Reaction ReactionTo(SkillType element, WeatherState weather, float d) const override;
    // The walk animation once after each beat, and the beat itself every Att_Interval seconds.
    void WhileWalking() override;
    // The white tint (the animation speed is left as it is), and the walk starts on the first step.
    void ResetPose() override;

private:
    bool ismoveing = false;  // the walk animation has been started since the last beat
};
