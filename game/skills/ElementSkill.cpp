/*
 * Carries an elemental skill from ready flag to damage. FrameExecute spends the flag on the
 * element's Cast; CastEffect picks the targets and requests the effect template; OnEffectArrived
 * places a pooled node and deals the damage or hands the targets to the node's own component. The
 * targets are fixed before the request and travel with the callback, while m_data is read again on
 * arrival, so an upgrade made in between already counts. Scene root and pool are looked up at
 * arrival too, since they may be gone by then.
 */
#include "game/skills/ElementSkill.h"

#include <vector>

#include "engine/base/LentList.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataMgr.h"
#include "game/data/PlayerSettings.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/EnemyReactions.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"
#include "game/skills/EffectMove.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillKeys.h"
#include "game/skills/SpiralMotion.h"

// Keeps a reference to `traits`, not a copy, so the table must outlive the skill.
ElementSkill::ElementSkill(const Traits& traits, std::shared_ptr<SkillData> data)
    : m_traits(traits), m_data(std::move(data)) {}

eng::Node* ElementSkill::_caster() const {
    GameLogic* logic = GameLogic::Instance();
    return logic ? logic->effectRoot.get() : nullptr;
}

std::vector<std::shared_ptr<BaseEnemy>> ElementSkill::GetEnemys() {
    std::vector<std::shared_ptr<BaseEnemy>> list;
    FindEnemies(list);
    return list;
}

// Without data the list comes back empty, which is what stops CastEffect before it reads m_data.
// The band query takes no head count, so maxpeople does not limit it here.
void ElementSkill::FindEnemies(std::vector<std::shared_ptr<BaseEnemy>>& list) {
    list.clear();
    if (!m_data) return;
    EnemyMgr& enemies = EnemyMgr::Instance();
    if (m_traits.targets == Targets::BandAroundRandomEnemy)
        enemies.GetRectRangeByEnemy(m_data->range, list);
    else
        enemies.GetCircleRangeRandomEnemy(m_data->range, static_cast<float>(m_data->maxpeople), list);
}

void ElementSkill::FrameExecute() {
    if (m_ready) {
        // Lowered before the cast, so a cast that raises the flag again is not overwritten.
        m_ready = false;
        Cast();
    }
    // The timer also runs in the casting frame, and the surplus is dropped at the end. With
    // cooldown 1 and dt 0.4 it reads 0.4, 0.8, 1.2, is set to 0, and the next cast comes one frame
    // later.
    m_timer += eng::Time::dt;
    if (m_data && m_timer >= m_data->cooldown) {
        m_ready = true;
        m_timer = 0;
    }
}

void ElementSkill::CastEffect() {
    eng::LentList<std::shared_ptr<BaseEnemy>> list;
    FindEnemies(*list);
    if (list->empty()) return;  // nobody to strike: no effect, no sweep
    if (m_traits.sweep == SweepStarts::BeforeRequest)
        MsgEventSystem::Dispatch(SkillKeys::Event_SkillItemCD, m_traits.type);
    // The look follows the max-people level.
    const SkillData* look = DataMgr::Instance().GetSkillDataByPeopleLevel(m_data->peopleLevel, m_data->type);
    if (!look || look->effectName.empty()) {
        eng::Log::Error("skillInfo: " + std::string(NameOf(m_traits.type)) +
                        " has no effect for people level " + std::to_string(m_data->peopleLevel));
        return;
    }
    // A Ref does not keep the skill alive while the template is on its way. The list is moved into
    // the callback, so the enemies chosen now are the ones passed on, wherever they have walked
    // since.
    eng::Ref<ElementSkill> self(this);
    std::string key = look->effectName;
    ResMgr::Instance().GetNodeAsyc(key,
                                   [self, key, list = std::move(list)](const ResMgr::TemplatePtr& templ) {
                                       // An effect that arrives after its skill has been dropped (the battle
                                       // is over) is not shown.
                                       if (ElementSkill* skill = self.get())
                                           skill->OnEffectArrived(key, templ, *list);
                                   });
}

namespace {
const std::string kFlashName = "flash";
constexpr float kSoftFlashAlpha = 0.35f;
}  // namespace

// An effect's bright flash (a child named "flash", the lightning's white burst) is dimmed while the
// player has softer flashes on, through a group on the flash's parent, so that the flash's own
// fading still plays. A pooled effect is set each time, whichever way it was last shown.
void ElementSkill::SoftenFlash(eng::Node& effect) {
    // Walks the tree with a stack of open nodes. The effect's root is not tested by name, and
    // nothing below a flash is visited.
    eng::LentList<eng::Node*> open;
    open->push_back(&effect);
    while (!open->empty()) {
        eng::Node* n = open->back();
        open->pop_back();
        for (int i = 0; i < n->ChildCount(); ++i) {
            eng::Node* child = n->Child(i);
            if (child->Name() != kFlashName) {
                open->push_back(child);
                continue;
            }
            // An existing group is reused, so a pooled effect shown many times does not gather
            // more of them.
            eng::CanvasGroup* group = n->GetComponent<eng::CanvasGroup>();
            if (!group) group = n->AddComponent<eng::CanvasGroup>();
            group->alpha = PlayerSettings::SoftFlashes() ? kSoftFlashAlpha : 1;
        }
    }
}

void ElementSkill::OnEffectArrived(const std::string& key, const std::shared_ptr<eng::Template>& templ,
                                   const std::vector<std::shared_ptr<BaseEnemy>>& list) {
    eng::Node* effectRoot = _caster();
    NodePool* pool = NodePool::Instance();
    if (!templ || !effectRoot || !pool || list.empty()) return;
    // Sent after the checks above, so a template that failed to load starts no sweep for these
    // skills.
    if (m_traits.sweep == SweepStarts::OnArrival)
        MsgEventSystem::Dispatch(SkillKeys::Event_SkillItemCD, m_traits.type);
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlaySfx(*m_traits.sound);
    eng::Node* node = pool->CreateObject(key, templ, effectRoot);
    if (!node) return;
    SoftenFlash(*node);
    EnemyReactions::ShowMark(*node, m_traits.type);
    const std::shared_ptr<BaseEnemy>& first = list.front();
    switch (m_traits.delivery) {
        case Delivery::OneRollForAll: {
            // The enemy's local position is used unconverted: it fits as long as the enemy's
            // parent and the effect root share one local space.
            node->SetLocalPosition(first->LocalPos());
            // One roll: every target of the cast takes exactly the same damage.
            float damage = SkillDamage::Roll(m_data->att);
            const auto event = BattleKeys::Event_Hit(m_traits.type);
            // Walks the cast's own list, so a hit that takes an enemy out of the manager does not
            // disturb the loop.
            for (const std::shared_ptr<BaseEnemy>& enemy : list)
                MsgEventSystem::Dispatch(event, enemy->SelfRef(), damage);
            break;
        }
        case Delivery::Whirlwind: {
            node->SetLocalPosition(first->LocalPos());
            if (SpiralMotion* spiral = node->GetComponent<SpiralMotion>())
                spiral->Init(list, m_data);
            else
                eng::Log::Error("templates/" + key + ".json: the whirlwind has no SpiralMotion component");
            break;
        }
        case Delivery::RollingStone: {
            const std::shared_ptr<BaseEnemy>& pick =
                list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
            // A random target lends its height, while the start x is fixed: a target at local y
            // 120 puts the stone at (-500, 120). The world position is first brought into the
            // effect root's space, where kStoneStartX is measured.
            eng::Vec3 at = effectRoot->InverseTransformPoint(pick->Pos());
            node->SetLocalPosition({kStoneStartX, at.y, at.z});
            if (EffectMove* stone = node->GetComponent<EffectMove>())
                stone->Init(list, m_data);
            else {
                eng::Log::Error("templates/" + key + ".json: the stone has no EffectMove component");
                pool->CollectObject(node, 0);  // it could never hand itself back
            }
            break;
        }
    }
    // With handBack 0 the effect's own component decides when it ends, so no timed return is
    // booked here.
    if (m_traits.handBack > 0) pool->CollectObject(node, m_traits.handBack);
}
