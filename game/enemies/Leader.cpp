#include "game/enemies/Leader.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/data/Define.h"
#include "game/enemies/EnemyView.h"

namespace {

// The hit flash greys before the damage and looks at neither the hit points first nor the
// skeleton at its end.
constexpr ReactionStyle kLeaderStyle{
    .troopName = "Leader",
    .flashEndSpeed = 0.3f,
    .freezeEndSpeed = 0.3f,
    .flashChecksHpFirst = false,
    .greyBeforeDamage = true,
    .flashChecksSkeleton = false,
    .plainNumbers = false,
    .flyingDeathBodyDelay = 0.5f,
};

constexpr eng::Color kWhite{1, 1, 1, 1};

// The armour.
constexpr float kPuGongFactor = 0.7f;
constexpr float kElementFactor = 0.8f;
constexpr float kFreezeSeconds = 2;

}  // namespace

// Ten times the row's hit points and attack; a strike every 1.5 seconds.
constinit const TroopDescription Leader::kDescription{
    .type = CharactorType::Leader,
    .name = "首领",
    .suggestedSkill = "pugong",
    .properties = "谁叫人家是首领呢，所有魔法对其伤害减免20%，普攻伤害减免30%",
    .classes = TroopDescription::ClassesOf<Leader, LeaderAttri>(),
    .statistics = {.hp = 10, .att = 10, .runSpeed = LeaderAttri::origRunSpeed, .attInterval = 1.5f},
    .poolSize = 5,
    .style = kLeaderStyle,
};

Leader::Leader() : StandardTroop(kDescription) {}

// No weather changes anything, not even the wind on a windy day.
Reaction Leader::ReactionTo(SkillType element, WeatherState, float d) const {
    switch (element) {
        case SkillType::PuGong:
            return Reaction::Flash(d * kPuGongFactor, kWhite);
        case SkillType::Lei:
            return Reaction::Flash(d * kElementFactor, Define::Color_Lei);
        case SkillType::Feng:
            return Reaction::Flash(d * kElementFactor, Define::Color_Feng);
        case SkillType::Tu:
            return Reaction::Flash(d * kElementFactor, Define::Color_Tu);
        case SkillType::Huo:
            return Reaction::Flash(d * kElementFactor, Define::Color_Huo);
        case SkillType::Bing:
            return Reaction::Freeze(d * kElementFactor, kFreezeSeconds);
    }
    return Reaction::Flash(d * kElementFactor, kWhite);
}

// Only the five listed hits lower the bar: not ice, nor the hero skill, a chained shock or a heal
// (those never come this way).
void Leader::AfterHit(SkillType element, const Reaction& reaction) {
    if (element == SkillType::Bing) return;
    eng::Node* self = _self.get();
    EnemyView* bar = self ? self->GetComponent<EnemyView>() : nullptr;
    if (!bar) {
        eng::Log::Error("leader " + (self ? self->Name() : std::string("(gone)")) + " has no hit-point bar");
        return;
    }
    bar->UpdateUI(reaction.damage);
}

// The slow beat: the first strike a full interval after reaching the line.
void Leader::Attack() {
    SteadyCadence();
}

void Leader::DoAttack() {
    Strike("2");
}
