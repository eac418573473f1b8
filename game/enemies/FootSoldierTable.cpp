/*
 * Maps an element and the weather to one Reaction, scaling the incoming damage by the troop's
 * factors; it keeps no state and applies nothing itself.
 */
#include "game/enemies/FootSoldierTable.h"

namespace {

constexpr eng::Color kWhite{1, 1, 1, 1};

}  // namespace

// The element's factor first, then the weather's.
Reaction FootSoldierTable::ReactionTo(SkillType element, WeatherState weather, float d) const {
    switch (element) {
        case SkillType::PuGong:
            return Reaction::Flash(d, kWhite);
        case SkillType::Lei:
            // With leiFactor 2 and d = 10, rain gives a chain of 24, sun a flash of 16, and other
            // weather a flash of 20.
            if (weather == WeatherState::Rain) return Reaction::Chain(d * leiFactor * 1.2f);
            if (weather == WeatherState::Sun) return Reaction::Flash(d * leiFactor * 0.8f, Define::Color_Lei);
            return Reaction::Flash(d * leiFactor, Define::Color_Lei);
        case SkillType::Feng:
            if (weather == WeatherState::Wind) return Reaction::FlyAway();
            return Reaction::Flash(d, fengColor);
        case SkillType::Tu:
            if (weather == WeatherState::Fog) return Reaction::Thrust(d, thrustFollowUp);
            return Reaction::Flash(d, Define::Color_Tu);
        case SkillType::Huo:
            // The second bite is a share of the already scaled damage: huoFactor 1.5 and d = 10
            // burn for 18, then 9 more.
            if (weather == WeatherState::Sun) return Reaction::Burn(d * huoFactor * 1.2f, 0.5f);
            if (weather == WeatherState::Rain)
                return Reaction::Flash(d * huoFactor * 0.8f, Define::Color_Huo);
            return Reaction::Flash(d * huoFactor, Define::Color_Huo);
        case SkillType::Bing:
            if (weather == WeatherState::Snow) return Reaction::Freeze(d * 1.2f, 5);
            return Reaction::Freeze(d, 2);
    }
    // Reached only by an element value outside the cases above; it hits unscaled.
    return Reaction::Flash(d, kWhite);
}
