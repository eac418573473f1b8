#include "game/enemies/Cavalry.h"

#include "game/data/SkillData.h"

namespace {

// Numbers without colour or text; the hit flash greys before the damage and looks at neither the
// hit points first nor the skeleton at its end.
constexpr ReactionStyle kCavalryStyle{
    .troopName = "Cavalry",
    .flashEndSpeed = 0.5f,
    .freezeEndSpeed = 0.5f,
    .flashChecksHpFirst = false,
    .greyBeforeDamage = true,
    .flashChecksSkeleton = false,
    .plainNumbers = true,
    .flyingDeathBodyDelay = 0,
};

constexpr eng::Color kWhite{1, 1, 1, 1};

// However long the winter, the horse shakes the ice off in this many seconds.
constexpr float kFreezeSeconds = 2;

}  // namespace

// A little tougher and harder-hitting than the foot soldier.
constinit const TroopDescription Cavalry::kDescription{
    .type = CharactorType::Cavalry,
    .name = "骑兵",
    .suggestedSkill = "feng",
    .properties =
        "骑马冲锋的士兵，移动速度很快，鼓兵无法为其治疗，任何攻击对其伤害均为100%，"
        "不刮东南风时，暴风可以将其冻住",
    .classes = TroopDescription::ClassesOf<Cavalry, CavalryAttri>(),
    .statistics = {.hp = 1.1f, .att = 1.2f, .runSpeed = CavalryAttri::origRunSpeed},
    .poolSize = 20,
    .style = kCavalryStyle,
    // A drummer's heal passes the horseman by: it listens to the six hits only.
    .heals = TroopDescription::Heals::Passed,
};

Cavalry::Cavalry() : StandardTroop(kDescription) {}

// Only the wind reads the weather. The numbers are plain, so no colour is given.
Reaction Cavalry::ReactionTo(SkillType element, WeatherState weather, float d) const {
    switch (element) {
        case SkillType::PuGong:
        case SkillType::Lei:
        case SkillType::Tu:
        case SkillType::Huo:
            return Reaction::Flash(d, kWhite);
        case SkillType::Feng:
            if (weather == WeatherState::Wind) return Reaction::FlyAway();
            return Reaction::Freeze(d, kFreezeSeconds);
        case SkillType::Bing:
            return Reaction::Freeze(d, kFreezeSeconds);
    }
    return Reaction::Flash(d, kWhite);
}

// The hero skill flashes white, not red.
void Cavalry::OnHitByHeroSkill(const SkillData& data) {
    React(Reaction::Flash(data.att, kWhite), _self);
}

void Cavalry::DoAttack() {
    Strike("2");
}

// The common walk without the draw-order step: those who pass it still swap places with it.
void Cavalry::Move() {
    StepDown();
    StartWalkAnimation("1", true);
}
