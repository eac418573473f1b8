#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/LentList.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/time/Task.h"
#include "game/data/GameTypes.h"
#include "game/enemies/Reaction.h"
#include "game/enemies/ReactionStyle.h"

namespace eng {
class Node;
class Skeleton;
}  // namespace eng

class BattleContext;
class EnemyAttribute;
class HealthBar;
class IAttribute;
struct SkillData;

// One enemy soldier's behaviour: it walks down to the target line, strikes the wall when in
// range, reacts to the skills that hit it by its troop type's reaction table, and dies.
//
// Enemies are shared objects: the enemy manager's list owns a live one, and every timed reaction
// routine and asset callback it starts holds it too, so a routine that outlives the enemy's time
// in the list (a burn tick after the kill) never touches freed memory. Such a routine still works
// on the enemy's own statistics; the scene node it reaches only through a weak handle. Others that
// only note an enemy (the enemies it stands behind, the bus) hold an eng::Ref to it.
class BaseEnemy : public eng::Object, public std::enable_shared_from_this<BaseEnemy> {
public:
    // The wall line's y in the enemy root's frame: arrows hit and bombers stop there.
    static constexpr float kWallLineY = 377;

    explicit BaseEnemy(const ReactionStyle& style);
    virtual ~BaseEnemy();
    BaseEnemy(const BaseEnemy&) = delete;
    BaseEnemy& operator=(const BaseEnemy&) = delete;

    // --- properties
    // World and local position of the enemy's node ((0, 0, 0) once the node is gone).
    eng::Vec3 Pos() const;
    eng::Vec3 LocalPos() const;
    eng::Node* Self() const { return _self.get(); }
    const eng::NodeRef& SelfRef() const { return _self; }
    eng::Node* Target() const { return _target.get(); }
    float CurrHp() const;
    // Every change of the hit points goes through here, and the bar over the head follows it.
    void SetCurrHp(float value);
    float OrigRunSpeed() const;
    float RunSpeed() const;
    void SetRunSpeed(float value);
    EnemyAttribute* Attri() const { return _attri.get(); }
    const ReactionStyle& Style() const { return m_style; }
    AnimationType GetAnimationType() const { return _animationType; }
    // The enemies that stood in front of this one (for draw order); entries may have expired.
    const std::vector<eng::Ref<BaseEnemy>>& FrontEnemyList() const { return *frontEnemyList; }
    bool IsHealLocked() const { return isZhiliao; }

    // Binds the statistics (kept only if they are an enemy's), the node, the line to walk to and
    // the battle it fights in. Leaves the attack timer, the attack flag and the lists alone.
    void Init(std::shared_ptr<IAttribute> attri, eng::Node* self, eng::Node* target, BattleContext* agent);
    // The battle this enemy fights in (null before Init, and once that battle's controller is gone).
    BattleContext* Battle() const { return _agent.get(); }

    // --- the troop types' operations
    // Registers the troop's event listeners. Nothing here.
    virtual void Reister();
    // The per-frame step: attack when in range, otherwise walk.
    virtual void OnUpdate();
    // One frame of walking. Here only the draw-order step.
    virtual void Move();
    virtual void OnHitByHeroSkill(const SkillData& data) = 0;
    // Makes a newly set-up enemy ready: finds the enemies already in front of it.
    virtual void onReset();
    // Off the field for good (back in its class pool, never handed out again): the room of its
    // lists goes to the next enemies made.
    void GiveBackLists();

    // Makes this enemy die now (each troop type with its own body delay). Nothing here.
    virtual void OnDeathHandler();
    // Whether a hit of `element` does more than show the immune notice in some weather, by the
    // troop's reaction table.
    bool IsHurtBy(SkillType element) const;
    // Chain lightning passes over troops that answer true (the machines).
    virtual bool IsSkippedByChainLightning() const { return false; }

    // What a blow meets on its way to the hit points: a hit flash meets the troop's own guard (a
    // shield soaks it up, TakeFlashDamage), anything else goes straight through.
    enum class Blow { Flash, Through };
    // The one way an enemy is hurt: `damage` comes off its hit points, and an enemy brought to 0 or
    // below dies by its OnDeathHandler. Answers whether it died.
    bool TakeDamage(float damage, Blow blow = Blow::Through);

    // The death procedure, safe to reach more than once: leaves the live list, hands the body
    // back to the node pool after `bodyDelay` seconds, stops listening and reports "EnemyDeath".
    void OnDeath(float bodyDelay);

    // --- hit and heal handlers (registered by the troop's Reister)
    void OnBeHitByPuGongHandler(const eng::NodeRef& tran, float damage);
    void OnBeHitByLeiHandler(const eng::NodeRef& tran, float damage);
    void OnBeHitByFengHandler(const eng::NodeRef& tran, float damage);
    void OnBeHitByTuHandler(const eng::NodeRef& tran, float damage);
    void OnBeHitByBingHandler(const eng::NodeRef& tran, float damage);
    void OnBeHitByHuoHandler(const eng::NodeRef& tran, float damage);
    // A drummer's heal: at most one in any 3 seconds (the lock runs in TickHealLock).
    void OnZhiLiaoHandler(const eng::NodeRef& tran, float obj);

protected:
    // One frame in range. Nothing here.
    virtual void Attack();
    virtual bool IsInRange() = 0;
    // One strike (or shot, or drum beat) of the attack cadence.
    virtual void DoAttack() = 0;
    // The troop's reaction table: what a hit of `element` for `d` does in this weather.
    virtual Reaction ReactionTo(SkillType element, WeatherState weather, float d) const = 0;
    // The damage step of a hit flash, through TakeDamage (a shield soaks it up instead).
    virtual void TakeFlashDamage(float damage);
    // Runs after a hit's reaction has started (a hit-point bar follows the damage).
    virtual void AfterHit(SkillType, const Reaction&) {}

    // --- the common forms the troop types follow
    // In range when |(|target y| - |own y|)| is at most Att_Range (local units).
    bool InRangeOfTarget() const;
    // Strikes in the first frame in range, then once every Att_Interval seconds.
    void AttackCadence();
    // The steady beat: strikes only once a full Att_Interval has been spent in range (time already
    // gathered counts), then again every Att_Interval seconds. The first-strike flag is not used.
    void SteadyCadence();
    // Reports the strike to the wall and plays `animation` once.
    void Strike(std::string_view animation);
    // Hurts the wall for `damage`: noted by the battle under this troop's class, then reported.
    void StrikeWall(float damage);
    // The troop's class name ("Archers"), as the battle's record of the wall's strikes keys it.
    const std::string& TroopName() const;
    // Looses an arrow from where the enemy stands (it hurts the wall for Att when it lands, not now)
    // and plays `animation` once.
    void Shoot(std::string_view animation);
    // Shows the effect template `key` on the enemy's own node (it moves with the enemy) for `life`
    // seconds.
    void ShowOnSelf(const std::string& key, float life);
    // Moves the node down by RunSpeed x frame time, in world units.
    void StepDown();
    // Starts the looping walk `animation` when switching into walking.
    void StartWalkAnimation(std::string_view animation, bool logMissingSkeleton);
    // Listens to the six hit events (and the heal when asked), in the game's order.
    void ListenToHits(bool withHeal);
    // Removes what ListenToHits registered.
    void StopListening();
    // Starts the reaction's routine on the battle controller and plays "hit" (not for the flying
    // death nor for the immune notice). `target` is the node the hit was addressed to.
    void React(const Reaction& reaction, const eng::NodeRef& target);
    // Starts a timed routine on the battle controller's component; its first step runs at once.
    void StartRoutine(eng::Task task);
    void TickHealLock();
    void ResetHealLock();
    // The skeleton on the enemy's node, looked up each time (null once the node is gone).
    eng::Skeleton* m_skeleton() const;

    std::shared_ptr<EnemyAttribute> _attri;
    eng::NodeRef _self;
    eng::NodeRef _target;
    float timer = 0;  // seconds toward the next attack
    eng::Ref<BattleContext> _agent;
    AnimationType _animationType = AnimationType::None;
    bool isCanAtt = true;
    // Lent (LentList): the room of a fallen enemy's list serves the next enemy made.
    eng::LentList<eng::Ref<BaseEnemy>> frontEnemyList;
    bool isZhiliao = false;  // the heal lock
    float zhiliaoTimer = 0;  // seconds since the heal lock was set

private:
    friend class EnemyReactions;

    bool IsInFront(const BaseEnemy& enemy) const;
    void ExchangeHierarchy();
    void OnBeHit(SkillType element, const eng::NodeRef& tran, float damage);

    eng::LentList<eng::Ref<BaseEnemy>> filter;  // enemies this one has walked past
    eng::Ref<HealthBar> m_healthBar;            // the bar over the head, when the node has one
    ReactionStyle m_style;
    bool m_listening = false;
    bool m_retired = false;  // its lists given back (GiveBackLists)
    bool m_listensToHeal = false;
    mutable std::string m_troopName;  // worked out at the first strike
};
