#pragma once
#include <memory>
#include <optional>
#include <string>
#include "game/framework/ResMgr.h"

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/time/Task.h"
#include "game/data/GameTypes.h"

class BaseEnemy;

// The reactions every troop type shares: the hit flash, the freeze, the burn and the thrust with
// their second bite, the chain lightning, the flying death, the heal, the immune notice and the
// floating number. Each troop type picks them through its reaction table and tunes them through
// its ReactionStyle.
//
// The routines are timed tasks started on the enemy's battle (their first step runs inside the
// hit handler); each holds its enemy, so it may outlive the enemy's time in the
// live list and still only touch the enemy's own statistics. Scene nodes are reached through weak
// handles and checked at every use. Template callbacks run when the template arrives, also after
// the enemy has died (the effect still shows, as the game has it).
class EnemyReactions {
public:
    EnemyReactions() = delete;

    // The floating number of `who`'s battle above `target`: `str` followed by the damage truncated to an
    // integer, in `color` (for troops with plain numbers: the digits only, the colour left alone). It rises
    // and fades within its half second. The number of an element's hit carries that element's mark
    // (the sprite "mark_<element>" of the "fx" atlas) on its left, so that it is not told by its
    // colour alone; a number of no element (a heal) has none.
    static void ShowHudEffect(const std::shared_ptr<BaseEnemy>& who, const eng::NodeRef& target, float damage,
                              eng::Color color, const std::string& str,
                              std::optional<SkillType> element = std::nullopt);
    // The mark's sprite in the "fx" atlas: "mark_lei" for Lei, and so on.
    static std::string MarkOf(SkillType element);
    // The element's mark at the heart of an effect (its cast, a follow-up's flames or spikes, a
    // shock's sparks, the basic attack's hit), so that the effect is told by more than its colour;
    // made once on a pooled effect and kept.
    static void ShowMark(eng::Node& effect, SkillType element);

    // The hit flash: number, damage, grey for 0.2 s, then white and the troop's walking speed.
    static eng::Task ChangeColorAndShowHud(std::shared_ptr<BaseEnemy> self, eng::NodeRef target, float damage,
                                           eng::Color fontColor, std::optional<SkillType> element);
    // The freeze: number in the ice colour, slowed to 0.1 with the ice tint and a slow animation
    // for `seconds`, then white, the troop's speed and the normal animation speed.
    static eng::Task OnBingBuffHandler(std::shared_ptr<BaseEnemy> self, eng::NodeRef target, float damage,
                                       float seconds);
    // The sunny-day burn: a hit flash in the fire colour, flames for 1.5 s, and 1 s later
    // "灼烧" with `followUp` x damage taken again.
    static eng::Task OnBeHitByHuoInSunDay(std::shared_ptr<BaseEnemy> self, eng::NodeRef target, float damage,
                                          float followUp);
    // The foggy-day thrust: a hit flash in the earth colour, spikes for 1.5 s, and 0.5 s later
    // "突刺" with `followUp` x damage taken again.
    static eng::Task OnBeHitByTuInFogDay(std::shared_ptr<BaseEnemy> self, eng::NodeRef target, float damage,
                                         float followUp);
    // The rainy-day chain: the struck enemy's number at once; then, every 0.2 s, one of the
    // enemies within 200 (itself included, machines skipped) is shocked for a tenth of the
    // damage; only after the whole chain does the struck enemy lose its damage and flash grey.
    static eng::Task OnBeHitByLeiInRainDay(std::shared_ptr<BaseEnemy> self, eng::NodeRef target,
                                           float damage);

    // The windy-day kill: the troop's picture spins away and the enemy dies, whatever its hit points.
    static void FlyingDeath(const std::shared_ptr<BaseEnemy>& self);
    // "免疫" over the enemy; nothing else happens.
    static void ShowImmune(const std::shared_ptr<BaseEnemy>& self);
    // The drummer's heal: the healing mark, "治疗" with the amount, and the hit points raised (not
    // capped at the maximum). The caller has set the heal lock.
    static void Heal(const std::shared_ptr<BaseEnemy>& self, float amount);

private:
    struct FollowUp {
        SkillType element;
        eng::Color color;
        std::string effect;  // the template shown where the enemy stands
        float wait;          // seconds from the end of the flash to the second bite
        std::string text;    // in front of the second bite's number
        float share;         // of the first damage
    };
    static eng::Task FollowUpHit(std::shared_ptr<BaseEnemy> self, eng::NodeRef target, float damage,
                                 FollowUp kind);
    // Shows the template `key` (pooled under the same key) where `who` stands, for `life` seconds.
    static void ShowEffectAt(const std::shared_ptr<BaseEnemy>& who, const std::string& key, float life,
                             SkillType element);
    // Takes a pooled node of the arrived template under the enemy root where `who` stands and hands
    // it back after `life`; null when the template, the roots or the enemy's body are gone.
    static eng::Node* PlaceEffect(const ResMgr::TemplatePtr& templ, const std::string& poolKey,
                                  const BaseEnemy& who, float life);
    // Speed to 0 (the troop's base speed, by the speed rule) and the grey tint.
    static void FlashGrey(BaseEnemy& enemy);
    // The white tint (when the skeleton is still there) and `speed`.
    static void FlashWhite(BaseEnemy& enemy, float speed);
};
