#include "game/enemies/Artillery.h"

#include "game/data/BattleKeys.h"
#include "game/data/Define.h"
#include "game/enemies/EnemyAttribute.h"
#include "game/framework/MsgEventSystem.h"

namespace {

// The hit flash greys before the damage and sends the bomber back to its run without looking for
// the skeleton; a freeze lets it run at full speed again.
constexpr ReactionStyle kArtilleryStyle{
    .troopName = "Artillery",
    .flashEndSpeed = 2.0f,
    .freezeEndSpeed = 2.0f,
    .flashChecksHpFirst = true,
    .greyBeforeDamage = true,
    .flashChecksSkeleton = false,
    .plainNumbers = false,
    .flyingDeathBodyDelay = 0.5f,
};

// Ice quenches the fuse.
constexpr float kBingFactor = 2;
constexpr float kFreezeSeconds = 2;
// How long the blast shows on the bomber.
constexpr float kBoomLife = 0.5f;

}  // namespace

// Its one blast is worth fifteen strikes.
constinit const TroopDescription Artillery::kDescription{
    .type = CharactorType::Artillery,
    .name = "炮兵",
    .suggestedSkill = "pugong",
    .properties = "移动速度非常快，免疫除了冰魔法外的一切法术，普攻伤害：100%，冰冻伤害：200%",
    .classes = TroopDescription::ClassesOf<Artillery, ArtilleryAttri>(),
    .statistics = {.hp = 0.8f, .att = 15, .runSpeed = ArtilleryAttri::origRunSpeed},
    .poolSize = 10,
    .style = kArtilleryStyle,
};

Artillery::Artillery() : StandardTroop(kDescription) {}

// No weather changes anything. The basic attack's number shows in the ice colour.
Reaction Artillery::ReactionTo(SkillType element, WeatherState, float d) const {
    switch (element) {
        case SkillType::PuGong:
            return Reaction::Flash(d, Define::Color_Bing);
        case SkillType::Bing:
            return Reaction::Freeze(d * kBingFactor, kFreezeSeconds);
        case SkillType::Lei:
        case SkillType::Feng:
        case SkillType::Tu:
        case SkillType::Huo:
            return Reaction::ImmuneNotice();
    }
    return Reaction::ImmuneNotice();
}

// On the wall line itself; the target line and the attack range play no part.
bool Artillery::IsInRange() {
    return LocalPos().y <= kWallLineY;
}

// The fuse burns a full second before the blast.
void Artillery::Attack() {
    SteadyCadence();
}

// The blast: the wall takes the whole attack once and the bomber is gone, counted as a kill.
void Artillery::DoAttack() {
    if (!_self.alive()) return;
    StrikeWall(_attri ? _attri->Att : 0.0f);
    ShowOnSelf(BattleKeys::Template_Boom, kBoomLife);
    OnDeath(0.5f);
}
