#pragma once
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/data/GameTypes.h"
#include "game/data/OrderedTable.h"
#include "game/data/SkillData.h"
#include "game/data/SkillUIData.h"
#include "game/framework/Singleton.h"
#include "game/skills/FilterData.h"

class ISkill;

// The registry of the running battle's skills: it runs them once per frame, applies the upgrades
// chosen on cards, keeps the pool the cards are drawn from, draws the offer of up to three cards
// the selection panel shows, and plays the hero skill's effect. Main thread only.
class SkillMgr : public Singleton<SkillMgr> {
public:
    using Offer = std::array<std::shared_ptr<SkillUIData>, 3>;

    // The held skills, at most one per type, in the order they were gained (the basic attack first).
    OrderedTable<SkillType, std::shared_ptr<ISkill>> SkillDic;
    // For each elemental skill, the upgrade kinds that may still be offered. Only shrinks in a battle.
    OrderedTable<SkillType, std::vector<UpgradeType>> randomPool;
    // The current offer; an empty slot holds nothing.
    Offer data;
    // Kinds whose next level the skill table lacks; they leave the pool the next time they are drawn.
    std::vector<FilterData> filterList;

    // Refills the card pool for a new battle: every element with Att, CoolDown, MaxPeople, Range.
    void OnStart();
    // Registers a skill: a new type sends "AddNewSkill"; a type already held is replaced in its
    // place. Either way "AddSkill" follows.
    void AddSkill(std::shared_ptr<ISkill> skill);
    std::shared_ptr<ISkill> GetSkill(SkillType key) const;
    bool HasSkill(SkillType key) const { return GetSkill(key) != nullptr; }
    // Applies a chosen card: an upgrade of a held skill, or the unlock of a new one (whatever `tp`).
    void UpdateSkill(SkillType key, UpgradeType tp);
    // Raises one parameter of the skill by one level when the skill table has that level.
    void UpdateSkillData(ISkill& skill, UpgradeType tp);
    // One frame of every held skill, in the order they were gained.
    void OnUpdate();
    // Drops every skill at the end of a battle; their records go back to the record pool.
    void Clear();

    // Draws a new offer; true when it holds no card at all.
    bool IsNullSelectSkill();
    // Draws up to three different cards into the offer and returns it.
    const Offer& SpwanSkillUIData();
    // The offer as last drawn.
    const Offer& GetSkillDatas() const { return data; }

    // One card, or none once the pool holds nothing that can still be offered.
    std::shared_ptr<SkillUIData> GetSkillData();
    // A key of the pool chosen at random (the pool must not be empty).
    SkillType GetRandomKeyFormDic() const;
    bool IsInFilterList(SkillType t, UpgradeType u) const;
    // 29 for a skill not held; otherwise 10 minus the held skill's attack level.
    int GetSelectableSkillCount(SkillType key) const;
    // The sum of GetSelectableSkillCount over the pool's keys.
    int RemainCount() const;

    // Shows the hero skill's effect made from the template `key` over the wall's firing point for
    // a second, and plays its sound at once.
    void ReleaseHeroSkill(const std::string& key);

    // Two cards are the same card when both their key and their kind agree (none is never the same).
    static bool SameCard(const std::shared_ptr<SkillUIData>& a, const std::shared_ptr<SkillUIData>& b);

private:
    // How many different cards the pool can still yield (without drawing).
    int DrawableCardCount() const;
    // Whether the pool can still yield a card different from every card `offered`.
    bool CanDrawAnother(std::initializer_list<const std::shared_ptr<SkillUIData>*> offered) const;
    // Some element has exactly one kind left.
    bool AnyKindListOfOne() const;
    // The next-level row for a kind of a held skill, or none.
    static const SkillData* NextLevel(const SkillData& d, UpgradeType u);
};
