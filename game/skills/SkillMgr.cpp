/*
 * Holds the battle's skills by type, steps them each frame and deals the upgrade cards. A card
 * names a skill type and an upgrade kind; UpdateSkill turns such a pair into a new skill or a
 * raised level. Drawing and upgrading both go through NextLevel, so a card shows the row the
 * upgrade will apply. randomPool holds the kinds still open for each element and shrinks during
 * draws, with filterList marking the kinds found to be at their end. Clear leaves randomPool
 * alone, so OnStart has to refill it before a new round of draws.
 */
#include "game/skills/SkillMgr.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/LentList.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "game/battle/ClassPoolMgr.h"
#include "game/battle/GameLogic.h"
#include "game/data/DataMgr.h"
#include "game/data/Define.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillDamage.h"
#include "game/skills/SkillFactory.h"
#include "game/skills/SkillKeys.h"

namespace {

// Seconds the hero skill's effect shows.
constexpr float kHeroEffectLife = 1;
// What an element not held counts toward the cards left, and the attack level that ends a held one's.
constexpr int kUnheldCount = 29;
constexpr int kLastAttLevel = 10;

bool IsUnlockCard(const std::shared_ptr<SkillUIData>& card) {
    return card && card->upgradeType == UpgradeType::GetSkill;
}

}  // namespace

// --- the registry

void SkillMgr::OnStart() {
    // The basic attack stays out, so no card is drawn for it. GetSkill is not among the kinds,
    // because an unlock card follows from the element not being held.
    randomPool.clear();
    for (SkillType type : kAllSkillTypes)
        if (type != SkillType::PuGong)
            randomPool.Set(
                type, {UpgradeType::Att, UpgradeType::CoolDown, UpgradeType::MaxPeople, UpgradeType::Range});
}

void SkillMgr::AddSkill(std::shared_ptr<ISkill> skill) {
    if (!skill) return;
    SkillType type = skill->_type();
    // Both this and the record must be read before the move below, which leaves `skill` empty.
    bool isNew = !SkillDic.Contains(type);
    std::shared_ptr<SkillData> record = skill->_data();
    SkillDic.Set(type, std::move(skill));
    if (!record) return;
    // The skill is already registered here, so a listener can look it up. The events carry copies
    // of the record, which keeps listeners from changing the live one. Replacing a held skill
    // sends just the second event.
    if (isNew) MsgEventSystem::Dispatch(SkillKeys::Event_AddNewSkill, SkillData(*record));
    MsgEventSystem::Dispatch(SkillKeys::Event_AddSkill, SkillData(*record));
}

std::shared_ptr<ISkill> SkillMgr::GetSkill(SkillType key) const {
    const std::shared_ptr<ISkill>* found = SkillDic.Find(key);
    return found ? *found : nullptr;
}

// For a skill not yet held `tp` plays no part: it joins at level 1. If the factory has none to
// give, AddSkill ignores the null.
void SkillMgr::UpdateSkill(SkillType key, UpgradeType tp) {
    if (std::shared_ptr<ISkill> held = GetSkill(key))
        UpdateSkillData(*held, tp);
    else
        AddSkill(SkillFactory::Instance().CreatSkill(key));
}

// The four kinds climb separately: with attLevel 2 and rangeLevel 5, Att looks for attack level 3
// and leaves range aside. Use just the asked kind's value from the row; its other columns need not
// match the skill's levels. Null means there is no further level, or a kind without levels.
const SkillData* SkillMgr::NextLevel(const SkillData& d, UpgradeType u) {
    const DataMgr& rows = DataMgr::Instance();
    switch (u) {
        case UpgradeType::Att:
            return rows.GetSkillDataByAttLevel(d.attLevel + 1, d.type);
        case UpgradeType::Range:
            return rows.GetSkillDataByRangeLevel(d.rangeLevel + 1, d.type);
        case UpgradeType::CoolDown:
            return rows.GetSkillDataByCoolLevel(d.coolLevel + 1, d.type);
        case UpgradeType::MaxPeople:
            return rows.GetSkillDataByPeopleLevel(d.peopleLevel + 1, d.type);
        case UpgradeType::PlusHp:
        case UpgradeType::GetSkill:
            break;
    }
    return nullptr;
}

// Writes into the record the skill itself reads, so no further call is needed for the upgrade to
// count. The step of 1 must match the one NextLevel looks up, or level and value would drift
// apart.
void SkillMgr::UpdateSkillData(ISkill& skill, UpgradeType tp) {
    std::shared_ptr<SkillData> d = skill._data();
    if (!d) return;
    const SkillData* r = NextLevel(*d, tp);
    if (!r) return;  // no such level: nothing changes
    switch (tp) {
        case UpgradeType::Att:
            d->attLevel += 1;
            d->att = r->att;
            break;
        case UpgradeType::Range:
            d->rangeLevel += 1;
            d->range = r->range;
            break;
        case UpgradeType::CoolDown:
            d->coolLevel += 1;
            d->cooldown = r->cooldown;
            break;
        case UpgradeType::MaxPeople:
            d->peopleLevel += 1;
            d->maxpeople = r->maxpeople;
            break;
        // Not reached, as NextLevel has already returned null for these two.
        case UpgradeType::PlusHp:
        case UpgradeType::GetSkill:
            break;
    }
}

void SkillMgr::OnUpdate() {
    // A skill's frame may end the battle and drop the skills: walk a copy, and pass over any skill
    // that is no longer held.
    eng::LentList<std::shared_ptr<ISkill>> held;
    held->reserve(SkillDic.size());
    for (auto& entry : SkillDic)
        if (entry.value) held->push_back(entry.value);
    // The copy also shares ownership, so a skill dropped during its own frame lives until that
    // call returns. Comparing pointers, not types, passes over one that has been replaced as well.
    for (const std::shared_ptr<ISkill>& skill : *held)
        if (GetSkill(skill->_type()) == skill) skill->FrameExecute();
}

void SkillMgr::Clear() {
    // The records must be handed back first: once the dictionary is emptied there is no way left
    // to reach them from here.
    for (auto& entry : SkillDic)
        if (entry.value && entry.value->_data())
            ClassPoolMgr::Instance().RecycleSkillData(entry.value->_data());
    SkillDic.clear();
    filterList.clear();
}

// --- the card draw

SkillType SkillMgr::GetRandomKeyFormDic() const {
    // Needs a pool that is not empty; GetSkillData checks that before each draw. Elements are
    // equally likely, however many kinds they have left. The upper bound is exclusive: 3 entries
    // give 0 to 2.
    int index = eng::Random::Range(0, static_cast<int>(randomPool.size()));
    return randomPool.EntryAt(static_cast<size_t>(index)).key;
}

bool SkillMgr::IsInFilterList(SkillType t, UpgradeType u) const {
    return std::find(filterList.begin(), filterList.end(), FilterData{t, u}) != filterList.end();
}

// An estimate from the attack level alone: held at attack level 3 counts 7, not held counts 29.
// DrawableCardCount gives the number of cards that can really come up.
int SkillMgr::GetSelectableSkillCount(SkillType key) const {
    std::shared_ptr<ISkill> held = GetSkill(key);
    if (!held) return kUnheldCount;
    std::shared_ptr<SkillData> d = held->_data();
    return kLastAttLevel - (d ? d->attLevel : 0);
}

int SkillMgr::RemainCount() const {
    int count = 0;
    for (const auto& entry : randomPool)
        count += GetSelectableSkillCount(entry.key);
    return count;
}

// Draws until a card comes out or the pool is empty. A round without a card removes an element,
// removes a kind or adds a kind to filterList, so the loop must end.
std::shared_ptr<SkillUIData> SkillMgr::GetSkillData() {
    // Filtering can empty the pool in the middle of a draw: then there is no card.
    while (!randomPool.empty()) {
        auto card = std::make_shared<SkillUIData>();
        SkillType key = GetRandomKeyFormDic();
        std::shared_ptr<ISkill> held = GetSkill(key);
        if (!held || !held->_data()) {
            // An element not held needs its level-1 row, which supplies the icon of the unlock
            // card.
            const SkillData* first = DataMgr::Instance().GetSkillDataById(1, ToInt(key));
            if (!first) {
                // This element can never be unlocked: it leaves the pool.
                eng::Log::Error("key:" + std::string(NameOf(key)));
                randomPool.Remove(key);
                continue;
            }
            card->erro = 0;
            card->upgradeType = UpgradeType::GetSkill;
            card->key = key;
            card->des = SkillKeys::Card_Unlock;
            card->iconName = first->iconName;
            return card;
        }
        // Refers into randomPool, so it must not be used after Remove; the branches that remove
        // the key go straight to the next round.
        std::vector<UpgradeType>& kinds = *randomPool.Find(key);
        if (kinds.empty()) {
            randomPool.Remove(key);
            continue;
        }
        UpgradeType u = kinds[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(kinds.size())))];
        if (IsInFilterList(key, u)) {
            // A finished kind leaves in two steps: the draw that finds no next level lists it, and
            // a later draw of it erases it here.
            kinds.erase(std::find(kinds.begin(), kinds.end(), u));
            if (kinds.empty()) randomPool.Remove(key);
            continue;
        }
        const SkillData& d = *held->_data();
        const SkillData* r = NextLevel(d, u);
        if (!r) {
            filterList.push_back({key, u});  // the kind is at its last level
            continue;
        }
        switch (u) {
            case UpgradeType::Att:
                // The range uses the spread that SkillDamage::Roll adds: a next level with att 30
                // reads 30 to 50. The record itself is left as it is until the card is applied.
                card->des = eng::FormatText(SkillKeys::Card_Att, d.attLevel + 1, r->att,
                                            r->att + SkillDamage::kSpread);
                break;
            case UpgradeType::Range:
                card->des = eng::FormatText(SkillKeys::Card_Range, d.rangeLevel + 1, r->range);
                break;
            case UpgradeType::CoolDown:
                card->des = eng::FormatText(SkillKeys::Card_CoolDown, d.coolLevel + 1, r->cooldown);
                break;
            case UpgradeType::MaxPeople:
                card->des = eng::FormatText(SkillKeys::Card_MaxPeople, d.peopleLevel + 1, r->maxpeople);
                break;
            case UpgradeType::PlusHp:
            case UpgradeType::GetSkill:
                break;
        }
        card->erro = 0;
        card->upgradeType = u;
        card->key = key;
        card->iconName = r->iconName;
        return card;
    }
    return nullptr;
}

// Two empty slots do not count as the same card, so the redraw loops stop when GetSkillData has
// nothing more to give.
bool SkillMgr::SameCard(const std::shared_ptr<SkillUIData>& a, const std::shared_ptr<SkillUIData>& b) {
    return a && b && a->key == b->key && a->upgradeType == b->upgradeType;
}

// Counts what GetSkillData could return, without changing the pool: one unlock card for an element
// not held, and one card for each kind with a next level for a held one. One element not held plus
// a held one with two open kinds makes 3.
int SkillMgr::DrawableCardCount() const {
    int count = 0;
    for (const auto& entry : randomPool) {
        std::shared_ptr<ISkill> held = GetSkill(entry.key);
        if (!held || !held->_data()) {
            if (DataMgr::Instance().GetSkillDataById(1, ToInt(entry.key))) count += 1;
            continue;
        }
        for (UpgradeType u : entry.value)
            if (!IsInFilterList(entry.key, u) && NextLevel(*held->_data(), u)) count += 1;
    }
    return count;
}

bool SkillMgr::CanDrawAnother(std::initializer_list<const std::shared_ptr<SkillUIData>*> offered) const {
    // The cards already offered are all still in the pool, so a different one can come up only
    // while the pool holds more cards than those.
    int distinct = 0;
    // Counts a card when no earlier one equals it: the same card offered twice counts once, so a
    // pool of 2 still allows another.
    for (auto it = offered.begin(); it != offered.end(); ++it)
        if (**it && std::none_of(offered.begin(), it, [&](auto* o) { return SameCard(**it, *o); }))
            ++distinct;
    return DrawableCardCount() > distinct;
}

bool SkillMgr::AnyKindListOfOne() const {
    return std::any_of(randomPool.begin(), randomPool.end(),
                       [](const auto& entry) { return entry.value.size() == 1; });
}

// Deals up to three different cards into `data` and returns a reference to it, so the next call
// overwrites the offer. The count is taken once, before drawing: 0 deals nothing, 1 one card, 2 up
// to two, anything else up to three.
const SkillMgr::Offer& SkillMgr::SpwanSkillUIData() {
    int c = RemainCount();
    data = {};
    if (c == 0) return data;
    data[0] = GetSkillData();
    if (c == 1) return data;
    data[1] = GetSkillData();
    // Every redraw below also ends, leaving the later slots empty, once no different card can come
    // up any more (a single held skill with one kind left would otherwise redraw for ever).
    if (c == 2) {
        while (SameCard(data[1], data[0])) {
            if (!CanDrawAnother({&data[0]})) {
                data[1] = nullptr;
                break;
            }
            data[1] = GetSkillData();
        }
        return data;
    }
    // Three or more cards left (or a count below zero).
    while (SameCard(data[1], data[0])) {
        // With one element left in the pool, an unlock card is all it can give, and a single kind
        // leaves nothing different either; the slot then stays empty.
        if ((randomPool.size() == 1 && (IsUnlockCard(data[0]) || AnyKindListOfOne())) ||
            !CanDrawAnother({&data[0]})) {
            data[1] = nullptr;
            return data;
        }
        data[1] = GetSkillData();
    }
    data[2] = GetSkillData();
    while (SameCard(data[2], data[0]) || SameCard(data[2], data[1])) {
        // The first two cards already differ here, so two unlock cards use up a pool of two
        // elements.
        if ((randomPool.size() == 2 &&
             ((IsUnlockCard(data[0]) && IsUnlockCard(data[1])) || AnyKindListOfOne())) ||
            !CanDrawAnother({&data[0], &data[1]})) {
            data[2] = nullptr;
            return data;
        }
        data[2] = GetSkillData();
    }
    return data;
}

// Finds out by dealing a new offer, so a call replaces the cards held in `data` and may shrink the
// pool.
bool SkillMgr::IsNullSelectSkill() {
    const Offer& offer = SpwanSkillUIData();
    return std::all_of(offer.begin(), offer.end(), [](const auto& card) { return card == nullptr; });
}

// --- the hero skill

void SkillMgr::ReleaseHeroSkill(const std::string& key) {
    // The callback captures the key alone and looks up scene and pool when the template arrives;
    // if the battle scene is gone by then, nothing is shown.
    ResMgr::Instance().GetNodeAsyc(key, [key](const ResMgr::TemplatePtr& templ) {
        GameLogic* logic = GameLogic::Instance();
        eng::Node* effectRoot = logic ? logic->effectRoot.get() : nullptr;
        eng::Node* arrowRoot = logic ? logic->arrowRoot.get() : nullptr;
        NodePool* pool = NodePool::Instance();
        if (!templ || !effectRoot || !arrowRoot || !pool) return;
        eng::Node* node = pool->CreateObject(key, templ, effectRoot);
        if (!node) return;
        // The node hangs under the effect root but starts at the arrow root, hence the world
        // position.
        node->SetPosition(arrowRoot->Position());
        pool->CollectObject(node, kHeroEffectLife);
    });
    // Played at once, without waiting for the template.
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlaySfx(Define::Audio_hsqj);
}
