#include "game/enemies/Drumming.h"

#include "engine/anim/Skeleton.h"
#include "engine/base/LentList.h"
#include "engine/time/Time.h"
#include "game/data/BattleKeys.h"
#include "game/data/Define.h"
#include "game/enemies/BattleContext.h"
#include "game/enemies/EnemyAttribute.h"
#include "game/enemies/FootSoldierTable.h"
#include "game/framework/MsgEventSystem.h"

namespace {

// The hit flash greys before the damage and gives back the drummer's pace without looking for the
// skeleton.
constexpr ReactionStyle kDrummingStyle{
    .troopName = "Drumming",
    .flashEndSpeed = 0.4f,
    .freezeEndSpeed = 0.4f,
    .flashChecksHpFirst = true,
    .greyBeforeDamage = true,
    .flashChecksSkeleton = false,
    .plainNumbers = false,
    .flyingDeathBodyDelay = 0,
};

constexpr eng::Color kWhite{1, 1, 1, 1};

// A beat reaches this far and this many (the drummer counted).
constexpr float kBeatRange = 50;
constexpr float kBeatMaxPeople = 4;
// How long the beat shows on the drum.
constexpr float kBeatLife = 1;

// The foot soldier's table, but a calm-weather wind hit shows its number in the ice colour.
constexpr FootSoldierTable kDrummingTable{.fengColor = Define::Color_Bing};

}  // namespace

// Frail; its attack is the heal of each beat, one every 3 seconds within 100 units of the line.
constinit const TroopDescription Drumming::kDescription{
    .type = CharactorType::Drumming,
    .name = "鼓兵",
    .suggestedSkill = "lei",
    .properties = "鼓兵辅助性兵种，只能给队友增加移速，最喜欢和盾兵一起配合，本身没有攻击力",
    .classes = TroopDescription::ClassesOf<Drumming, DrummingAttri>(),
    .statistics =
        {.hp = 0.2f, .att = 5, .runSpeed = DrummingAttri::origRunSpeed, .attInterval = 3, .attRange = 100},
    .poolSize = 10,
    .style = kDrummingStyle,
    // A drummer heals others, never itself: it listens to the six hits only and keeps no heal lock.
    .heals = TroopDescription::Heals::Passed,
};

Drumming::Drumming() : StandardTroop(kDescription) {}

Reaction Drumming::ReactionTo(SkillType element, WeatherState weather, float d) const {
    return kDrummingTable.ReactionTo(element, weather, d);
}

void Drumming::DoAttack() {
    DoBuff();
}

// Each enemy near the drum (in the live list's order) is told to heal by the attack value; the
// heal lock of each decides whether it takes it.
void Drumming::DoBuff() {
    float amount = _attri ? _attri->Att : 0;
    if (BattleContext* battle = Battle()) {
        eng::LentList<std::shared_ptr<BaseEnemy>> around;
        battle->EnemiesAround(shared_from_this(), kBeatRange, kBeatMaxPeople, *around);
        for (const std::shared_ptr<BaseEnemy>& near : *around)
            MsgEventSystem::Dispatch(Define::Event_DoZhiLiao, near->SelfRef(), amount);
    }
    ShowOnSelf(BattleKeys::Template_QiaoGu, kBeatLife);
}

// The drummer beats while it walks too: walking and standing share the beat's timer. After the
// first beat the walk animation is not set again; the loop just goes on.
void Drumming::WhileWalking() {
    if (_animationType == AnimationType::Move && !ismoveing) {
        ismoveing = true;
        if (eng::Skeleton* skeleton = m_skeleton()) skeleton->SetAnimation(0, "1", true);
    }
    timer += eng::Time::dt;
    if (_attri && timer >= _attri->Att_Interval) {
        ismoveing = false;
        _animationType = AnimationType::Attack;
        timer = 0;
        DoBuff();
    }
}

// The first walking step starts the walk animation. The animation speed is left as it is.
void Drumming::ResetPose() {
    if (eng::Skeleton* skeleton = m_skeleton()) skeleton->color = kWhite;
    _animationType = AnimationType::Move;
}
