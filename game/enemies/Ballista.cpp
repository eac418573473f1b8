#include "game/enemies/Ballista.h"

#include "game/data/Define.h"

namespace {

// As the bowmen's hit flash, at the machine's own pace. It never freezes nor blows away.
constexpr ReactionStyle kBallistaStyle{
    .troopName = "Ballista",
    .flashEndSpeed = 0.5f,
    .freezeEndSpeed = 0.5f,
    .flashChecksHpFirst = true,
    .greyBeforeDamage = true,
    .flashChecksSkeleton = false,
    .plainNumbers = false,
    .flyingDeathBodyDelay = 0.5f,
};

// Earth smashes the frame and fire burns the timber.
constexpr float kTuFactor = 2;
constexpr float kHuoFactor = 1.5f;

}  // namespace

// A bolt worth ten strikes every 3 seconds, from 800 units out.
constinit const TroopDescription Ballista::kDescription{
    .type = CharactorType::Ballista,
    .name = "弩车",
    .suggestedSkill = "tu",
    .properties = "弩车木头制成的由于不导电雷击免疫，普攻免疫，滚石伤害：200%，火焰伤害：150%",
    .classes = TroopDescription::ClassesOf<Ballista, BallistaAttri>(),
    .statistics =
        {.hp = 1, .att = 10, .runSpeed = BallistaAttri::origRunSpeed, .attInterval = 3, .attRange = 800},
    .poolSize = 10,
    .style = kBallistaStyle,
};

Ballista::Ballista() : StandardTroop(kDescription) {}

// The element's factor first, then the weather's. No weather gets past its immunities.
Reaction Ballista::ReactionTo(SkillType element, WeatherState weather, float d) const {
    switch (element) {
        case SkillType::PuGong:
        case SkillType::Lei:
        case SkillType::Feng:
        case SkillType::Bing:
            return Reaction::ImmuneNotice();
        case SkillType::Tu:
            if (weather == WeatherState::Fog) return Reaction::Thrust(d * kTuFactor, 0.5f);
            return Reaction::Flash(d * kTuFactor, Define::Color_Tu);
        case SkillType::Huo:
            if (weather == WeatherState::Sun) return Reaction::Burn(d * kHuoFactor * 1.2f, 0.5f);
            if (weather == WeatherState::Rain)
                return Reaction::Flash(d * kHuoFactor * 0.8f, Define::Color_Huo);
            return Reaction::Flash(d * kHuoFactor, Define::Color_Huo);
    }
    return Reaction::ImmuneNotice();
}

void Ballista::DoAttack() {
    Shoot("2");
}
