/*
 * Turns taps and an automatic timer into bullets shot from the arrow root. Both ways of firing
 * meet in Attack, which requests the bullet's template; Fire then turns the pooled node and gives
 * it the enemies inside the aim cone. The aim point is fixed when the shot is made, but the
 * targets and the skill's numbers are read when the template arrives. The mode flags, the magazine
 * and the reload timer are shared: taps use up the magazine and FrameExecute refills it.
 */
#include "game/skills/PuGong.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DetMath.h"
#include "engine/base/LentList.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/enemies/BaseEnemy.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"
#include "game/skills/Bullet.h"
#include "game/skills/SkillKeys.h"

namespace {

// A lambda cannot be compared with another, so this name identifies the listener; adding and
// removing must use the same one.
constexpr const char* kAutoAttackHandler = "OnAutoAttack";

}  // namespace

PuGong::PuGong(std::shared_ptr<SkillData> data)
    : bulletCount(DataSave::bulletCount), m_data(std::move(data)) {
    MsgEventSystem::AddListener(SkillKeys::Event_ClickScreen, this,
                                MSG_HANDLER(PuGong::OnClickScreenHandler));
    MsgEventSystem::AddListener(SkillKeys::Event_autoAttack, this, kAutoAttackHandler,
                                [this](bool on) { isAuto = on; });
}

// Both listeners were registered with `this`, so they have to go before the object does, under the
// same keys and handlers.
PuGong::~PuGong() {
    MsgEventSystem::RemoveListener(SkillKeys::Event_ClickScreen, this,
                                   MSG_HANDLER(PuGong::OnClickScreenHandler));
    MsgEventSystem::RemoveListener(SkillKeys::Event_autoAttack, this, kAutoAttackHandler);
}

eng::Node* PuGong::_caster() const {
    GameLogic* logic = GameLogic::Instance();
    return logic ? logic->arrowRoot.get() : nullptr;
}

// --- the tap

void PuGong::OnClickScreenHandler(eng::Vec3 p) {
    if (isAuto) {
        if (!_canAtt) return;  // reloading: the tap is ignored
        isAuto = false;
        MsgEventSystem::Dispatch(SkillKeys::Event_AutoAttackUI, false);
        return;  // the tap that switches fires nothing
    }
    Shoot(p);
    // With a magazine of 3 the taps leave 2, 1 and 0, and the third falls through to the reload
    // below.
    bulletCount -= 1;
    MsgEventSystem::Dispatch(SkillKeys::Event_BulletCount, bulletCount);
    if (bulletCount > 0) return;
    _canAtt = false;
    MsgEventSystem::Dispatch(SkillKeys::Event_SkillItemCD, SkillType::PuGong);
    // Set before the event goes out, so a listener that asks the skill sees the new mode.
    isAuto = true;
    MsgEventSystem::Dispatch(SkillKeys::Event_AutoAttackUI, true);
}

// --- the frame

void PuGong::FrameExecute() {
    float dt = eng::Time::dt;
    if (isAuto) {
        // At most one shot a frame: a frame of 1.2 seconds fires once, not twice, and the surplus
        // is dropped.
        autoTimer += dt;
        if (autoTimer >= kAutoPeriod) {
            autoTimer = 0;
            AutoShoot();
        }
    } else if (_canAtt) {
        // Leaving here also freezes both timers, so no time gathers while the player fires by
        // hand.
        return;  // manual and loaded: only taps fire
    }
    m_timer += dt;
    if (m_data && m_timer >= m_data->cooldown) {
        m_timer = 0;
        _canAtt = true;
        // The size is read afresh at each refill, so a changed DataSave::bulletCount counts from
        // the next magazine.
        bulletCount = DataSave::bulletCount;
    }
}

std::shared_ptr<BaseEnemy> PuGong::GetTarget() {
    EnemyMgr& enemies = EnemyMgr::Instance();
    if (enemies.GetCount() <= 0) return nullptr;
    return enemies.GetForemostEnemy();
}

bool PuGong::IsInRange() {
    std::shared_ptr<BaseEnemy> target = GetTarget();
    return target && IsInRange(*target);
}

bool PuGong::IsInRange(const BaseEnemy& target) const {
    GameLogic* logic = GameLogic::Instance();
    eng::Node* arrowRoot = logic ? logic->arrowRoot.get() : nullptr;
    eng::Node* enemyRoot = logic ? logic->enemyRoot.get() : nullptr;
    if (!arrowRoot || !enemyRoot || !m_data) return false;
    // Enemies are measured in the enemy root's local space, so the arrow root is brought into it
    // first.
    float y0 = enemyRoot->InverseTransformPoint(arrowRoot->Position()).y;
    float y1 = target.LocalPos().y;
    return std::fabs(std::fabs(y1) - std::fabs(y0)) <= m_data->range;
}

void PuGong::AutoShoot() {
    std::shared_ptr<BaseEnemy> target = GetTarget();
    // The enemy tested is the one shot at; asking for the foremost a second time could name
    // another.
    if (!target || !IsInRange(*target)) return;
    MsgEventSystem::Dispatch(SkillKeys::Event_PlayAttackAnimation, SkillKeys::Animation_Shoot);
    Attack(target->Pos());
}

void PuGong::Shoot(eng::Vec3 p) {
    eng::NodeRef arrowRoot = _caster();
    // The marker's callback holds the arrow root and not the skill, so it needs just the scene to
    // be there.
    ResMgr::Instance().GetNodeAsyc(
        SkillKeys::Template_Click, [arrowRoot, p](const ResMgr::TemplatePtr& templ) {
            NodePool* pool = NodePool::Instance();
            eng::Node* parent = arrowRoot.get();
            if (!templ || !pool || !parent) return;
            eng::Node* marker = pool->CreateObject(SkillKeys::Template_Click, templ, parent);
            if (!marker) return;
            pool->CollectObject(marker, kMarkerLife);
            marker->SetPosition(p);
        });
    Attack(p);
    MsgEventSystem::Dispatch(SkillKeys::Event_PlayAttackAnimation, SkillKeys::Animation_Shoot);
}

// --- the bullet

void PuGong::Attack(eng::Vec3 pos) {
    if (!m_data) return;
    eng::Ref<PuGong> self(this);
    std::string key = m_data->effectName;
    ResMgr::Instance().GetNodeAsyc(key, [self, key, pos](const ResMgr::TemplatePtr& templ) {
        // A shot whose bullet arrives after its battle is over is not fired.
        if (PuGong* skill = self.get()) skill->Fire(key, templ, pos);
    });
}

void PuGong::Fire(const std::string& key, const std::shared_ptr<eng::Template>& templ, eng::Vec3 pos) {
    eng::Node* arrowRoot = _caster();
    NodePool* pool = NodePool::Instance();
    // m_data is tested again because Set_data may have replaced it since Attack asked for the
    // template.
    if (!templ || !arrowRoot || !pool || !m_data) return;
    eng::Node* node = pool->CreateObject(key, templ, arrowRoot);
    if (!node) return;
    // Booked before the set-up, so a node without a Bullet component goes back to the pool as
    // well.
    pool->CollectObject(node, kBulletLife);
    eng::Vec3 dir = Direction(arrowRoot->Position(), pos);
    node->SetRotation(AimRotation(dir));
    if (Bullet* bullet = node->GetComponent<Bullet>()) {
        eng::LentList<std::shared_ptr<BaseEnemy>> targets;
        GetTargets(dir, *targets);
        bullet->Init(*targets, m_data->maxpeople, m_data->att);
    } else {
        eng::Log::Error("templates/" + key + ".json: the basic attack's bullet has no Bullet component");
    }
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlaySfx(Define::Audio_att);
}

void PuGong::GetTargets(eng::Vec3 dir, std::vector<std::shared_ptr<BaseEnemy>>& targets) {
    targets.clear();
    eng::Node* arrowRoot = _caster();
    if (!arrowRoot) return;
    eng::Vec3 from = arrowRoot->Position();
    for (const std::shared_ptr<BaseEnemy>& enemy : EnemyMgr::Instance().GetList()) {
        eng::Node* body = enemy ? enemy->Self() : nullptr;
        if (!body) continue;
        eng::Vec3 v = Direction(from, body->Position());
        // Aiming straight up, an enemy 2 across and 10 up lies at 11.3 degrees and is taken; one 3
        // across lies at 16.7 and is not. A zero `dir` gives angle 0, so then the cone shuts
        // nobody out.
        if (Angle(dir.xy(), v.xy()) <= kAimCone) targets.push_back(enemy);
    }
}

// --- aiming

eng::Vec3 PuGong::Direction(eng::Vec3 from, eng::Vec3 to) {
    eng::Vec3 d = to - from;
    float length = d.Length();
    if (length <= 1e-5f) return {0, 0, 0};
    return d * (1.0f / length);
}

float PuGong::Angle(eng::Vec2 a, eng::Vec2 b) {
    float denominator = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
    if (denominator < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where an arc cosine has no value; the clamp
    // prevents that.
    float cosine = std::clamp((a.x * b.x + a.y * b.y) / denominator, -1.0f, 1.0f);
    return eng::DetMath::Acos(cosine) * eng::kRadToDeg;
}

float PuGong::AimRotation(eng::Vec3 dir) {
    // For (0.6, 0.8) the angle is 36.9, so the result is -36.9. For (0.6, -0.8) it is 143.1,
    // capped to 90, and the bullet lies level.
    float a = std::min(Angle(dir.xy(), {0, 1}), kMaxTilt);
    if (dir.x > 0) return -a;  // aiming right turns clockwise
    if (dir.x < 0) return a;
    // With no sideways part there is no side to turn to, so the bullet stays upright; a zero
    // direction ends here too.
    return 0;
}
