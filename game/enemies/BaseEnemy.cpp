/*
 * Runs one enemy soldier from its set-up to its death, leaving range, strike and reaction table to
 * the troop types. Each frame OnUpdate either attacks or walks, while hits come in from the
 * message bus, pass through OnBeHit to the troop's table, and are carried out by React. Init has
 * to come first, because it binds the statistics, node, target and battle that the other methods
 * read; onReset follows it, since it asks that battle for the live enemies. Node, target and
 * battle are weak handles, so methods fetch them anew and check for null before use.
 */
#include "game/enemies/BaseEnemy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/anim/Skeleton.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "game/data/BattleKeys.h"
#include "game/data/Define.h"
#include "game/enemies/Arrow.h"
#include "game/enemies/BattleContext.h"
#include "game/enemies/EnemyAttribute.h"
#include "game/enemies/EnemyReactions.h"
#include "game/enemies/HealthBar.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"
#include "game/framework/TypeName.h"

namespace {

// Another enemy is in front of this one when it stands nearer the wall and less than this far to
// either side.
constexpr float kFrontWidth = 80;
// A drummer's heal is accepted at most once in this many seconds.
constexpr float kHealLock = 3;

}  // namespace

BaseEnemy::BaseEnemy(const ReactionStyle& style) : m_style(style) {}

BaseEnemy::~BaseEnemy() {
    // An enemy given back to its pool without dying still listens; it stops before it goes.
    StopListening();
}

eng::Vec3 BaseEnemy::Pos() const {
    eng::Node* n = _self.get();
    return n ? n->Position() : eng::Vec3{};
}

eng::Vec3 BaseEnemy::LocalPos() const {
    eng::Node* n = _self.get();
    return n ? n->LocalPosition() : eng::Vec3{};
}

float BaseEnemy::CurrHp() const {
    return _attri ? _attri->currHp : 0;
}

// The value is stored as given, without clamping: a blow of 30 on 20 points leaves -10, which
// TakeDamage then reads as dead.
void BaseEnemy::SetCurrHp(float value) {
    if (!_attri) return;
    _attri->currHp = value;
    if (HealthBar* bar = m_healthBar.get()) bar->Show(value, _attri->Hp());
}

float BaseEnemy::OrigRunSpeed() const {
    return _attri ? _attri->GetOrigRunSpeed() : 0;
}

float BaseEnemy::RunSpeed() const {
    return _attri ? _attri->RunSpeed() : 0;
}

void BaseEnemy::SetRunSpeed(float value) {
    if (_attri) _attri->SetRunSpeed(value);
}

eng::Skeleton* BaseEnemy::m_skeleton() const {
    eng::Node* n = _self.get();
    return n ? n->GetComponent<eng::Skeleton>() : nullptr;
}

void BaseEnemy::Init(std::shared_ptr<IAttribute> attri, eng::Node* self, eng::Node* target,
                     BattleContext* agent) {
    // Statistics of another kind make the cast yield null. The enemy then reads 0 for hit points
    // and speed, is never in range by InRangeOfTarget, and dies at the first TakeDamage.
    _attri = std::dynamic_pointer_cast<EnemyAttribute>(std::move(attri));
    _self = self;
    m_healthBar = self ? self->GetComponent<HealthBar>() : nullptr;
    // Nothing has gone through SetCurrHp yet, so the bar has to be given its first reading here.
    if (HealthBar* bar = m_healthBar.get(); bar && _attri) bar->Show(_attri->currHp, _attri->Hp());
    _target = target;
    _agent = agent;
    // With None the next StartWalkAnimation sees a change of state and starts the walk, whatever
    // the enemy was doing before.
    _animationType = AnimationType::None;
}

void BaseEnemy::Reister() {}

void BaseEnemy::OnUpdate() {
    if (!_target.alive() || !_self.alive()) return;
    if (IsInRange())
        Attack();
    else
        Move();
}

void BaseEnemy::Attack() {}

void BaseEnemy::Move() {
    ExchangeHierarchy();
}

// Both lists are emptied before the battle is looked up, so an enemy without a battle ends with
// empty lists and not with stale entries.
void BaseEnemy::onReset() {
    frontEnemyList->clear();
    filter->clear();
    BattleContext* battle = Battle();
    if (!battle) return;
    // Room for the whole field as it is now and a quarter more (the field grows, and a lent list
    // of that room serves the next enemies too), taken at once rather than grown entry by entry;
    // the list of those walked past gets room for all that are in front now.
    // Both are rounded up to a power of two: a lent list reserved for exactly the field would grow
    // again each time the field is one larger than when the list was last reserved.
    const size_t field = battle->LiveEnemies().size();
    // A field of 20 asks for 20 + 5 = 25 and reserves 32; an empty field still reserves 1.
    frontEnemyList->reserve(std::bit_ceil(field + field / 4));
    for (const std::shared_ptr<BaseEnemy>& enemy : battle->LiveEnemies())
        if (enemy && enemy.get() != this && enemy->Self() && IsInFront(*enemy))
            frontEnemyList->emplace_back(enemy.get());
    filter->reserve(std::bit_ceil(frontEnemyList->size()));
}

// The flag matters to the other enemies: ExchangeHierarchy reads it before it adds an entry to the
// list of an enemy it has just passed.
void BaseEnemy::GiveBackLists() {
    m_retired = true;
    frontEnemyList.GiveBack();
    filter.GiveBack();
}

void BaseEnemy::OnDeathHandler() {}

bool BaseEnemy::TakeDamage(float damage, Blow blow) {
    if (blow == Blow::Flash)
        TakeFlashDamage(damage);
    else
        SetCurrHp(CurrHp() - damage);
    // The hit points are read again instead of being worked out from the damage, since a troop's
    // guard may have soaked up part of a flash. Written as a negated test, a NaN counts as still
    // alive. A later blow on a dead enemy comes through here again; OnDeath copes with that.
    if (!(CurrHp() <= 0)) return false;
    OnDeathHandler();
    return true;
}

void BaseEnemy::OnDeath(float bodyDelay) {
    BattleContext* battle = Battle();
    std::shared_ptr<BaseEnemy> self = shared_from_this();  // the live list's reference goes now
    // This check lets the procedure run once only: after Leave the enemy is no longer live, so a
    // second call neither collects the body nor reports the death again.
    if (!battle || !battle->IsLive(self)) return;
    battle->Leave(self);
    if (eng::Node* body = _self.get())
        if (NodePool* pool = NodePool::Instance()) pool->CollectObject(body, bodyDelay);
    StopListening();
    MsgEventSystem::Dispatch(BattleKeys::Event_EnemyDeath, 1);
}

// --- hits

namespace {

// One hit event and the handler that hears it.
template <auto F>
struct HitListener {
    SkillType element;
    // F makes each handler a type of its own, which is why the listeners sit in a tuple and not in
    // an array.
    MsgHandler<F> handler;
};
template <auto F>
HitListener(SkillType, MsgHandler<F>) -> HitListener<F>;

// The six hit events in the order an enemy listens to them; listening and leaving both walk it.
constexpr std::tuple kHitListeners{
    HitListener{SkillType::PuGong, MSG_HANDLER(BaseEnemy::OnBeHitByPuGongHandler)},
    HitListener{SkillType::Lei, MSG_HANDLER(BaseEnemy::OnBeHitByLeiHandler)},
    HitListener{SkillType::Tu, MSG_HANDLER(BaseEnemy::OnBeHitByTuHandler)},
    HitListener{SkillType::Huo, MSG_HANDLER(BaseEnemy::OnBeHitByHuoHandler)},
    HitListener{SkillType::Bing, MSG_HANDLER(BaseEnemy::OnBeHitByBingHandler)},
    HitListener{SkillType::Feng, MSG_HANDLER(BaseEnemy::OnBeHitByFengHandler)},
};

// The fold over the comma operator calls `visit` strictly from left to right, PuGong first and
// Feng last. `visit` must accept any handler type, hence the `auto` parameter in the lambdas
// passed in.
template <class Visit>
void ForEachHitListener(Visit&& visit) {
    std::apply([&visit](const auto&... listener) { (visit(listener.element, listener.handler), ...); },
               kHitListeners);
}

}  // namespace

// The bus hands over only the struck node and the damage, so each of these six handlers exists to
// add the element its event stands for.
void BaseEnemy::OnBeHitByPuGongHandler(const eng::NodeRef& tran, float damage) {
    OnBeHit(SkillType::PuGong, tran, damage);
}
void BaseEnemy::OnBeHitByLeiHandler(const eng::NodeRef& tran, float damage) {
    OnBeHit(SkillType::Lei, tran, damage);
}
void BaseEnemy::OnBeHitByFengHandler(const eng::NodeRef& tran, float damage) {
    OnBeHit(SkillType::Feng, tran, damage);
}
void BaseEnemy::OnBeHitByTuHandler(const eng::NodeRef& tran, float damage) {
    OnBeHit(SkillType::Tu, tran, damage);
}
void BaseEnemy::OnBeHitByBingHandler(const eng::NodeRef& tran, float damage) {
    OnBeHit(SkillType::Bing, tran, damage);
}
void BaseEnemy::OnBeHitByHuoHandler(const eng::NodeRef& tran, float damage) {
    OnBeHit(SkillType::Huo, tran, damage);
}

// Tries the reaction table with a damage of 1 in every weather and looks only at the kind. One
// weather that is not immune is enough, and a flying death counts as being hurt.
bool BaseEnemy::IsHurtBy(SkillType element) const {
    return std::any_of(kAllWeatherStates.begin(), kAllWeatherStates.end(), [&](WeatherState weather) {
        return ReactionTo(element, weather, 1).kind != Reaction::Kind::Immune;
    });
}

void BaseEnemy::OnBeHit(SkillType element, const eng::NodeRef& tran, float damage) {
    // Every enemy hears every hit; only the owner of the struck node, while it still exists, acts.
    if (!(tran == _self) || !_self.alive() || !tran.alive()) return;
    BattleContext* battle = Battle();
    if (!battle) {
        eng::Log::Error("enemy without a battle: its hit is dropped");
        return;
    }
    Reaction reaction = ReactionTo(element, battle->Weather(), damage);
    // Stamped here for all troops, so a reaction table need not fill it in; the hit flash passes
    // it on to its routine.
    reaction.element = element;
    React(reaction, tran);
    // Comes last because a routine's first step runs before StartTimedTask returns, so whatever
    // that step changed is already visible to AfterHit.
    AfterHit(element, reaction);
}

void BaseEnemy::React(const Reaction& reaction, const eng::NodeRef& target) {
    // Each routine is given this shared pointer, which keeps the enemy's object alive until the
    // routine ends, even when the enemy has left the live list by then.
    std::shared_ptr<BaseEnemy> self = shared_from_this();
    switch (reaction.kind) {
        case Reaction::Kind::HitFlash:
            StartRoutine(EnemyReactions::ChangeColorAndShowHud(self, target, reaction.damage, reaction.color,
                                                               reaction.element));
            break;
        case Reaction::Kind::Freeze:
            StartRoutine(EnemyReactions::OnBingBuffHandler(self, target, reaction.damage, reaction.duration));
            break;
        case Reaction::Kind::Burn:
            StartRoutine(
                EnemyReactions::OnBeHitByHuoInSunDay(self, target, reaction.damage, reaction.followUp));
            break;
        case Reaction::Kind::Thrust:
            StartRoutine(
                EnemyReactions::OnBeHitByTuInFogDay(self, target, reaction.damage, reaction.followUp));
            break;
        case Reaction::Kind::ChainLightning:
            StartRoutine(EnemyReactions::OnBeHitByLeiInRainDay(self, target, reaction.damage));
            break;
        // This case and the next leave with `return`, not `break`, and so skip the hit sound below
        // the switch.
        case Reaction::Kind::FlyingDeath:
            EnemyReactions::FlyingDeath(self);
            return;
        case Reaction::Kind::Immune:
            EnemyReactions::ShowImmune(self);
            return;
    }
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlaySfx(Define::Audio_hit);
}

void BaseEnemy::StartRoutine(eng::Task task) {
    BattleContext* battle = Battle();
    // OnBeHit has already checked for a battle, but a hero skill can call React directly, as
    // Cavalry does, and gets its check here.
    if (!battle) {
        eng::Log::Error("enemy without a battle: its reaction is dropped");
        return;
    }
    battle->StartTimedTask(std::move(task));
}

// Overrides must take the damage off through SetCurrHp, not through TakeDamage with a flash, which
// would call back into this method without end. The death test follows in TakeDamage.
void BaseEnemy::TakeFlashDamage(float damage) {
    SetCurrHp(CurrHp() - damage);
}

void BaseEnemy::OnZhiLiaoHandler(const eng::NodeRef& tran, float obj) {
    // A heal that arrives while the lock is set is lost, not queued, and does not restart the 3
    // seconds.
    if (isZhiliao || !(tran == _self)) return;
    isZhiliao = true;
    zhiliaoTimer = 0;
    EnemyReactions::Heal(shared_from_this(), obj);
}

// Adds one frame's time, so it needs one call per frame. The timer runs on while the lock is open,
// which does no harm, as the next heal sets it back to 0.
void BaseEnemy::TickHealLock() {
    zhiliaoTimer += eng::Time::dt;
    if (zhiliaoTimer >= kHealLock) isZhiliao = false;
}

void BaseEnemy::ResetHealLock() {
    isZhiliao = false;
    zhiliaoTimer = 0;
}

void BaseEnemy::ListenToHits(bool withHeal) {
    // A second call changes nothing, even with another `withHeal`; StopListening has to come in
    // between.
    if (m_listening) return;
    ForEachHitListener([this](SkillType element, auto handler) {
        MsgEventSystem::AddListener(BattleKeys::Event_Hit(element), this, handler);
    });
    if (withHeal)
        MsgEventSystem::AddListener(Define::Event_DoZhiLiao, this, MSG_HANDLER(BaseEnemy::OnZhiLiaoHandler));
    m_listening = true;
    m_listensToHeal = withHeal;
}

// Reached from both OnDeath and the destructor; the flag turns the second call into a no-op.
// Walking the same table as ListenToHits keeps the removed listeners matched to the added ones.
void BaseEnemy::StopListening() {
    if (!m_listening) return;
    ForEachHitListener([this](SkillType element, auto handler) {
        MsgEventSystem::RemoveListener(BattleKeys::Event_Hit(element), this, handler);
    });
    if (m_listensToHeal)
        MsgEventSystem::RemoveListener(Define::Event_DoZhiLiao, this,
                                       MSG_HANDLER(BaseEnemy::OnZhiLiaoHandler));
    m_listening = false;
    m_listensToHeal = false;
}

// --- the common forms

bool BaseEnemy::InRangeOfTarget() const {
    eng::Node* self = _self.get();
    eng::Node* target = _target.get();
    if (!_attri || !self || !target) return false;
    // Only y counts, however far apart the two are in x. Each y loses its sign first: own y 900
    // and target y 100 are 800 apart, which a range of 800 still reaches.
    return _attri->Att_Range >=
           std::abs(std::abs(target->LocalPosition().y) - std::abs(self->LocalPosition().y));
}

// With an interval of 3 and frames of 0.5 seconds, the first frame strikes and brings the timer to
// 0.5; the sixth brings it to 3 and sets the flag; the seventh strikes again. Any time beyond the
// interval is dropped, not carried over.
void BaseEnemy::AttackCadence() {
    if (!_attri) return;
    if (isCanAtt) {
        DoAttack();
        isCanAtt = false;
    }
    timer += eng::Time::dt;
    if (timer >= _attri->Att_Interval) {
        timer = 0;
        isCanAtt = true;
    }
}

// With the same interval of 3 and frames of 0.5 seconds, the first strike falls in the sixth frame
// and the next in the twelfth.
void BaseEnemy::SteadyCadence() {
    if (!_attri) return;
    timer += eng::Time::dt;
    if (timer >= _attri->Att_Interval) {
        timer = 0;
        DoAttack();
    }
}

void BaseEnemy::Shoot(std::string_view animation) {
    std::shared_ptr<BaseEnemy> self = shared_from_this();
    ResMgr::Instance().GetNodeAsyc(BattleKeys::Template_Arrow, [self](const ResMgr::TemplatePtr& templ) {
        // The template may arrive after the enemy has died or the scene has gone, so everything is
        // looked up here and not captured beforehand; only the enemy itself is held.
        BattleContext* battle = self->Battle();
        eng::Node* root = battle ? battle->EnemyRoot() : nullptr;
        eng::Node* body = self->Self();
        NodePool* pool = NodePool::Instance();
        if (!templ || !root || !body || !pool) return;
        // The arrow hangs under the enemies' parent, not under the archer, so it flies on
        // independently of the archer's node; that is why the position is copied next.
        eng::Node* node = pool->CreateObject(BattleKeys::Template_Arrow, templ, root);
        if (!node) return;
        node->SetPosition(body->Position());
        if (Arrow* arrow = node->GetComponent<Arrow>())
            arrow->Init(true, self->_attri ? self->_attri->Att : 0.0f, battle, self->TroopName());
        else
            eng::Log::Error("template \"" + BattleKeys::Template_Arrow + "\" has no Arrow component");
    });
    // The bow is drawn at once; the arrow leaves when its template is there.
    _animationType = AnimationType::Attack;
    if (eng::Skeleton* skeleton = m_skeleton()) skeleton->SetAnimation(0, animation, false);
}

void BaseEnemy::ShowOnSelf(const std::string& key, float life) {
    std::shared_ptr<BaseEnemy> self = shared_from_this();
    // `key` is captured by value, because the caller's string may be gone by the time the template
    // arrives.
    ResMgr::Instance().GetNodeAsyc(key, [self, key, life](const ResMgr::TemplatePtr& templ) {
        eng::Node* body = self->Self();
        NodePool* pool = NodePool::Instance();
        if (!templ || !body || !pool) return;
        eng::Node* effect = pool->CreateObject(key, templ, body);
        if (!effect) return;
        effect->SetLocalPosition({0, 0, 0});
        pool->CollectObject(effect, life);
    });
}

void BaseEnemy::StrikeWall(float damage) {
    // Without a battle the note is skipped, yet the strike is still reported on the bus.
    if (BattleContext* battle = Battle()) battle->NoteWallStrike(TroopName(), damage);
    MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, damage);
}

const std::string& BaseEnemy::TroopName() const {
    // typeid sees the troop's own class only once the object is fully constructed. A first call
    // from a base constructor would store the base's name for good.
    if (m_troopName.empty()) m_troopName = DemangledTypeName(typeid(*this));
    return m_troopName;
}

void BaseEnemy::Strike(std::string_view animation) {
    StrikeWall(_attri ? _attri->Att : 0.0f);
    // Leaving the Move state is what makes StartWalkAnimation start the walk again afterwards.
    _animationType = AnimationType::Attack;
    if (eng::Skeleton* skeleton = m_skeleton()) skeleton->SetAnimation(0, animation, false);
}

void BaseEnemy::StepDown() {
    // At a speed of 50 and a frame of 0.02 seconds the node sinks by 1 unit.
    if (eng::Node* self = _self.get()) self->Translate({0, -RunSpeed() * eng::Time::dt, 0});
}

void BaseEnemy::StartWalkAnimation(std::string_view animation, bool logMissingSkeleton) {
    // Walking troops call this every frame; without the check the loop would restart each time. As
    // the state is set before the skeleton is looked up, a missing skeleton is logged once per
    // switch, not once per frame.
    if (_animationType == AnimationType::Move) return;
    _animationType = AnimationType::Move;
    if (eng::Skeleton* skeleton = m_skeleton())
        skeleton->SetAnimation(0, animation, true);
    else if (logMissingSkeleton)
        eng::Log::Warning("enemy " + (_self ? _self->Name() : std::string("(gone)")) +
                          " walks without a skeleton component");
}

// --- draw order

bool BaseEnemy::IsInFront(const BaseEnemy& enemy) const {
    eng::Vec3 mine = LocalPos();
    eng::Vec3 other = enemy.LocalPos();
    // All bounds are strict. For an enemy at x 100, another counts from just above 20 to just
    // below 180, and two at the same height are not in front of each other.
    return other.x > mine.x - kFrontWidth && other.x < mine.x + kFrontWidth && other.y < mine.y;
}

void BaseEnemy::ExchangeHierarchy() {
    eng::Node* me = _self.get();
    if (!me) return;
    for (const eng::Ref<BaseEnemy>& front : *frontEnemyList) {
        // An entry whose enemy or node is gone is passed over and simply stays in the list.
        eng::Node* other = front ? front->Self() : nullptr;
        if (!other) continue;
        if (me->LocalPosition().y < other->LocalPosition().y) {
            // Walked past it: draw over it from now on.
            int mine = me->SiblingIndex();
            // Both indices are read before either is set, since the first move can shift the other
            // node. With 2 and 5, this enemy takes 5 and the other takes 2; if this one already
            // has the higher index, nothing is swapped.
            int theirs = other->SiblingIndex();
            if (mine < theirs) {
                me->SetSiblingIndex(theirs);
                other->SetSiblingIndex(mine);
                // A retired enemy's list is never read again: it is not given one anew.
                if (!front->m_retired) front->frontEnemyList->emplace_back(this);
            }
            // Only noted here, because erasing from the front list inside this loop would
            // invalidate its iterators; the loop below does the removal.
            filter->push_back(front);
        }
    }
    for (const eng::Ref<BaseEnemy>& passed : *filter) {
        // The same enemy, also once it is gone.
        auto it = std::find(frontEnemyList->begin(), frontEnemyList->end(), passed);
        // Enemies noted in earlier frames are usually no longer in the list, so not finding one is
        // normal.
        if (it != frontEnemyList->end()) frontEnemyList->erase(it);
    }
}
