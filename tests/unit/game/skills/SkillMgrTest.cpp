/*
 * Exercises the skill registry from the card pool to the held skills. A draw picks an element and
 * a kind from `randomPool`, shows them as a card, and `UpdateSkill` turns the chosen card into a
 * new skill or a higher level. Kinds with no level left move from the pool into `filterList`. The
 * registry is one shared instance, so tests set the pool, the filter and the held records
 * themselves before drawing. Draws are random, so several tests repeat them and check what must
 * hold for each result.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/battle/ClassPoolMgr.h"
#include "game/skills/Lei.h"
#include "support/SkillFixture.h"

// The skill registry and its upgrade cards, on the shipped skill table: thunder's level rows give
// att 80 at attack level 2, range 200 at range level 2 (its last is 5), cooldown 3.5 at cooldown
// level 2, and 3 enemies at people level 2; every element's attack rises to level 10.
class SkillMgrTest : public SkillFixture {
protected:
    SkillMgr& Skills() { return SkillMgr::Instance(); }
    // The pool holding only these kinds of these elements.
    void PoolOf(std::initializer_list<std::pair<SkillType, std::vector<UpgradeType>>> entries) {
        // Elements left from an earlier pool would still be drawn, so the pool is emptied before
        // the listed ones are set.
        Skills().randomPool.clear();
        for (const auto& [type, kinds] : entries)
            Skills().randomPool.Set(type, kinds);
    }
    // Gains the skill if it is missing and returns its live record, so a test can write levels
    // straight into it. A later call for a held skill does not reset those levels. Take the
    // reference again after `Clear()`, which hands the record back to the record pool.
    SkillData& Held(SkillType type) {
        if (!Skills().HasSkill(type)) Skills().UpdateSkill(type, UpgradeType::GetSkill);
        return Need(Skills().GetSkill(type)->_data().get(), "skill data");
    }
    // Counts the filled slots of the current offer; an offer has three slots, and those without a
    // card are null.
    int Cards() {
        int n = 0;
        for (const auto& card : Skills().GetSkillDatas())
            n += card != nullptr;
        return n;
    }
};

TEST_F(SkillMgrTest, ANewBattleOffersOnlyUnlockCardsOfThreeDifferentElements) {
    TheAgent().InitSkill();
    SkillMgr& skills = Skills();
    ASSERT_EQ(skills.randomPool.size(), 5u);
    const SkillType order[] = {SkillType::Lei, SkillType::Feng, SkillType::Tu, SkillType::Bing,
                               SkillType::Huo};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(skills.randomPool.EntryAt(i).key, order[i]);
        // The pool lists the upgrade kinds even for elements not held yet. The cards below still
        // come out as `GetSkill`, because a missing skill has to be unlocked before any kind can
        // apply.
        EXPECT_EQ(skills.randomPool.EntryAt(i).value,
                  (std::vector<UpgradeType>{UpgradeType::Att, UpgradeType::CoolDown, UpgradeType::MaxPeople,
                                            UpgradeType::Range}));
    }
    EXPECT_FALSE(skills.randomPool.Contains(SkillType::PuGong));
    // Five elements not held count 29 each: 5 * 29 = 145. The basic attack is held but is not in
    // the pool, so it adds nothing.
    EXPECT_EQ(skills.RemainCount(), 145);
    for (int draw = 0; draw < 20; ++draw) {
        ASSERT_FALSE(skills.IsNullSelectSkill());
        std::set<SkillType> keys;
        for (const auto& card : skills.GetSkillDatas()) {
            ASSERT_TRUE(card);
            EXPECT_EQ(card->erro, 0);
            EXPECT_EQ(card->upgradeType, UpgradeType::GetSkill);
            EXPECT_EQ(card->des, "解锁技能");
            EXPECT_EQ(card->iconName, DataMgr::Instance().GetSkillDataById(1, ToInt(card->key))->iconName);
            keys.insert(card->key);
        }
        // All three cards are unlocks, so they can differ only by element; three keys in the set
        // mean no element came twice.
        EXPECT_EQ(keys.size(), 3u);
    }
    // A new battle refills the pool but leaves the held skills alone.
    skills.randomPool.clear();
    skills.OnStart();
    EXPECT_EQ(skills.randomPool.size(), 5u);
    EXPECT_TRUE(skills.HasSkill(SkillType::PuGong));
}

TEST_F(SkillMgrTest, AGainedSkillIsAnnouncedOnceAndASecondOfItsTypeReplacesItWithOnlyAddSkill) {
    TheAgent().InitSkill();
    // Taking the log also empties it, so each expectation sees just the events since the one
    // before. The number is the skill type: 1 for the basic attack, 2 for thunder.
    EXPECT_EQ(log->Take(), (std::vector<std::string>{"AddNewSkill 1", "AddSkill 1"}));
    Skills().UpdateSkill(SkillType::Lei, UpgradeType::Range);  // an unlock card, whatever its kind
    EXPECT_EQ(log->Take(), (std::vector<std::string>{"AddNewSkill 2", "AddSkill 2"}));
    std::shared_ptr<ISkill> first = Skills().GetSkill(SkillType::Lei);
    std::shared_ptr<ISkill> second = SkillFactory::Instance().CreatSkill(SkillType::Lei);
    // Added directly, because `UpdateSkill` on a held type would not put a second skill in. The
    // new object takes over the existing entry, so the count stays 2 and thunder keeps its place
    // after the basic attack.
    Skills().AddSkill(second);
    EXPECT_EQ(log->Take(), (std::vector<std::string>{"AddSkill 2"}));
    EXPECT_EQ(Skills().GetSkill(SkillType::Lei), second);
    ASSERT_EQ(Skills().SkillDic.size(), 2u);
    EXPECT_EQ(Skills().SkillDic.EntryAt(0).key, SkillType::PuGong) << "the order the skills were gained";
    EXPECT_EQ(Skills().SkillDic.EntryAt(1).key, SkillType::Lei);
    Skills().AddSkill(nullptr);
    EXPECT_TRUE(log->Take().empty());
}

TEST_F(SkillMgrTest, EachKindOfCardShowsTheNextLevelAndChoosingItRaisesExactlyThat) {
    struct Case {
        UpgradeType kind;
        std::string text;
        std::function<void(const SkillData&)> check;
    };
    const Case cases[] = {
        {UpgradeType::Att, "伤害:2级\n\n伤害提升至80-100点",
         [](const SkillData& d) {
             EXPECT_EQ(d.attLevel, 2);
             EXPECT_FLOAT_EQ(d.att, 80);
         }},
        {UpgradeType::Range, "范围:2级\n\n伤害范围提升至200米",
         [](const SkillData& d) {
             EXPECT_EQ(d.rangeLevel, 2);
             EXPECT_FLOAT_EQ(d.range, 200);
         }},
        {UpgradeType::CoolDown, "冷却:2级\n\n冷却时间缩减至3.5秒",
         [](const SkillData& d) {
             EXPECT_EQ(d.coolLevel, 2);
             EXPECT_FLOAT_EQ(d.cooldown, 3.5f);
         }},
        {UpgradeType::MaxPeople, "最大人数:2级\n\n最大伤害人数3",
         [](const SkillData& d) {
             EXPECT_EQ(d.peopleLevel, 2);
             EXPECT_EQ(d.maxpeople, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.kind));
        // Each case starts from a fresh level 1 record, so the card must show level 2. The
        // clearing comes before `Held`, since a reference taken earlier would point at a record
        // already given back.
        Skills().Clear();
        SkillData& d = Held(SkillType::Lei);
        // A copy, not a reference: `d` is the live record, and comparing it with itself would hide
        // any change.
        SkillData before = d;
        // With one element and one kind in the pool the random draw has a single possible result.
        PoolOf({{SkillType::Lei, {c.kind}}});
        std::shared_ptr<SkillUIData> card = Skills().GetSkillData();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->erro, 0);
        EXPECT_EQ(card->key, SkillType::Lei);
        EXPECT_EQ(card->upgradeType, c.kind);
        EXPECT_EQ(card->des, c.text);
        EXPECT_EQ(card->iconName, "lei");
        Skills().UpdateSkill(card->key, card->upgradeType);
        // `d` was taken before the upgrade, so this also requires the upgrade to write into the
        // same record instead of swapping in another.
        c.check(d);
        // Only that parameter moved.
        if (c.kind != UpgradeType::Att) {
            EXPECT_EQ(d.attLevel, before.attLevel);
        }
        if (c.kind != UpgradeType::Range) {
            EXPECT_EQ(d.range, before.range);
        }
        if (c.kind != UpgradeType::CoolDown) {
            EXPECT_EQ(d.cooldown, before.cooldown);
        }
        if (c.kind != UpgradeType::MaxPeople) {
            EXPECT_EQ(d.maxpeople, before.maxpeople);
        }
    }
}

TEST_F(SkillMgrTest, ALevelTheTableLacksChangesNothingAndNeitherDoTheWallNorASecondUnlock) {
    SkillData& d = Held(SkillType::Lei);
    // Level 5 is the last range row, so a range upgrade would need a level 6 that does not exist.
    // The other two kinds in the loop fail for different reasons: one belongs to the wall, the
    // other unlocks a skill already held.
    d.rangeLevel = 5;
    d.range = 350;
    SkillData before = d;
    for (UpgradeType kind : {UpgradeType::Range, UpgradeType::PlusHp, UpgradeType::GetSkill}) {
        Skills().UpdateSkill(SkillType::Lei, kind);
        EXPECT_EQ(d.rangeLevel, before.rangeLevel) << NameOf(kind);
        EXPECT_EQ(d.range, before.range) << NameOf(kind);
        EXPECT_EQ(d.attLevel, before.attLevel) << NameOf(kind);
    }
    EXPECT_EQ(Skills().SkillDic.size(), 1u);
}

TEST_F(SkillMgrTest, AKindAtItsLastLevelIsFilteredOnceThenLeavesThePoolAndAnEmptiedElementIsNeverOffered) {
    SkillData& lei = Held(SkillType::Lei);
    lei.rangeLevel = 5;  // the last range level
    // Thunder is held and wind is not, so wind's attack entry must surface as an unlock card while
    // thunder's surfaces as an attack card.
    PoolOf({{SkillType::Lei, {UpgradeType::Range, UpgradeType::Att}}, {SkillType::Feng, {UpgradeType::Att}}});
    std::set<std::pair<SkillType, UpgradeType>> seen;
    // Enough draws for both remaining cards to turn up and for the spent range kind to be met
    // again if it had stayed in the pool.
    for (int i = 0; i < 40; ++i) {
        std::shared_ptr<SkillUIData> card = Skills().GetSkillData();
        ASSERT_TRUE(card);
        seen.insert({card->key, card->upgradeType});
        EXPECT_NE(card->upgradeType, UpgradeType::Range);
    }
    // The first draw that meets the spent kind records it and strikes it from thunder's list, so
    // later draws cannot meet it and add a duplicate.
    ASSERT_EQ(Skills().filterList.size(), 1u) << "filtered exactly once";
    EXPECT_EQ(Skills().filterList[0], (FilterData{SkillType::Lei, UpgradeType::Range}));
    EXPECT_EQ(*Skills().randomPool.Find(SkillType::Lei), (std::vector<UpgradeType>{UpgradeType::Att}));
    EXPECT_TRUE(Skills().IsInFilterList(SkillType::Lei, UpgradeType::Range));
    EXPECT_FALSE(Skills().IsInFilterList(SkillType::Lei, UpgradeType::Att));
    EXPECT_TRUE(seen.count({SkillType::Lei, UpgradeType::Att}));
    EXPECT_TRUE(seen.count({SkillType::Feng, UpgradeType::GetSkill}));

    // An element whose only kind is spent leaves the pool, even in the middle of a draw.
    lei.attLevel = 10;
    // Attack 10 has no next level, so drawing filters the only kind, thunder's list runs empty and
    // the element goes too. Nothing is left to draw, and the result is null. The second call
    // starts with an empty pool and gives null as well.
    PoolOf({{SkillType::Lei, {UpgradeType::Att}}});
    EXPECT_EQ(Skills().GetSkillData(), nullptr) << "the pool empties while drawing: no card";
    EXPECT_TRUE(Skills().randomPool.empty());
    EXPECT_EQ(Skills().GetSkillData(), nullptr);
}

TEST_F(SkillMgrTest, TheCountOfCardsLeftGivesOffersOfNoneOneAndTwoDifferentCards) {
    struct Case {
        int attLevel;
        int remain;
        int cards;
    };
    // For a held element only the attack levels left are counted: 10 - 9 = 1, 10 - 8 = 2, 10 - 1 =
    // 9. The offer has that many cards, up to three. At attack 10 the count is 0, so no card is
    // offered although the other three kinds still have levels.
    for (const Case& c : {Case{10, 0, 0}, Case{9, 1, 1}, Case{8, 2, 2}, Case{1, 9, 3}}) {
        SCOPED_TRACE(c.attLevel);
        Held(SkillType::Lei).attLevel = c.attLevel;
        for (int round = 0; round < 10; ++round) {
            // A draw may strike a spent kind from the pool and note it in the filter, so both are
            // restored to give each round the same start.
            PoolOf({{SkillType::Lei,
                     {UpgradeType::Att, UpgradeType::CoolDown, UpgradeType::MaxPeople, UpgradeType::Range}}});
            Skills().filterList.clear();
            EXPECT_EQ(Skills().RemainCount(), c.remain);
            EXPECT_EQ(Skills().IsNullSelectSkill(), c.cards == 0);
            ASSERT_EQ(Cards(), c.cards);
            const auto& offer = Skills().GetSkillDatas();
            for (int i = 0; i < c.cards; ++i) {
                ASSERT_TRUE(offer[i]) << "the cards fill the first slots";
                // Compares each card with those in the slots before it, which covers every pair
                // once.
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(SkillMgr::SameCard(offer[i], offer[j]));
            }
        }
    }
    // An element not held counts 29 whatever its pool.
    Skills().Clear();
    PoolOf({{SkillType::Huo, {UpgradeType::Att}}});
    EXPECT_EQ(Skills().RemainCount(), 29);
}

TEST_F(SkillMgrTest, AnOfferFromOneHeldSkillWithOneKindLeftEndsWithTheLaterSlotsEmpty) {
    // One held element with only its attack left: whatever the count of cards left, a second
    // different card can never come up.
    for (int attLevel : {8, 3}) {
        // The counts here are 2 and 7, which would allow two or three cards, yet thunder's attack
        // is the sole card possible. The draw has to give up on a different one and leave the
        // slots empty.
        SCOPED_TRACE(attLevel);
        Held(SkillType::Lei).attLevel = attLevel;
        PoolOf({{SkillType::Lei, {UpgradeType::Att}}});
        const SkillMgr::Offer& offer = Skills().SpwanSkillUIData();
        ASSERT_TRUE(offer[0]);
        EXPECT_EQ(offer[0]->upgradeType, UpgradeType::Att);
        EXPECT_FALSE(offer[1]);
        EXPECT_FALSE(offer[2]);
    }
    // Two kinds of one held element: two cards, never a third.
    Held(SkillType::Lei).attLevel = 1;
    // Attack 1 leaves a count of 9, so it is the number of distinct cards that limits the offer to
    // two. The rounds repeat because the order of drawing is random.
    for (int round = 0; round < 10; ++round) {
        PoolOf({{SkillType::Lei, {UpgradeType::Att, UpgradeType::CoolDown}}});
        Skills().SpwanSkillUIData();
        EXPECT_EQ(Cards(), 2);
    }
    // Two kinds of which one is at its last level: one card.
    Held(SkillType::Lei).rangeLevel = 5;
    PoolOf({{SkillType::Lei, {UpgradeType::Range, UpgradeType::Att}}});
    Skills().SpwanSkillUIData();
    EXPECT_EQ(Cards(), 1);
}

TEST_F(SkillMgrTest, ClearingGivesTheRecordsBackAndForgetsTheFilterButKeepsThePoolAndTheOffer) {
    TheAgent().InitSkill();
    Held(SkillType::Huo);
    Skills().filterList.push_back({SkillType::Huo, UpgradeType::Range});
    Skills().SpwanSkillUIData();
    // Measured after both skills are gained, so clearing must return exactly two records: the
    // basic attack's and fire's.
    size_t pooled = ClassPoolMgr::Instance().SkillDataPool->Count();
    // Read after the draw, since drawing itself can remove elements from the pool.
    size_t poolKeys = Skills().randomPool.size();
    Skills().Clear();
    EXPECT_EQ(ClassPoolMgr::Instance().SkillDataPool->Count(), pooled + 2);
    EXPECT_TRUE(Skills().SkillDic.empty());
    EXPECT_TRUE(Skills().filterList.empty());
    EXPECT_EQ(Skills().randomPool.size(), poolKeys);
    EXPECT_GT(Cards(), 0);
    // A cleared skill must not go on reacting to screen clicks, so no subscription may remain.
    EXPECT_EQ(MsgEventSystem::ListenerCount(SkillKeys::Event_ClickScreen), 0);
}

TEST_F(SkillMgrTest, TheFactoryMakesEachTypeFromItsLevelOneRowAndNothingElse) {
    for (SkillType type : kAllSkillTypes) {
        std::shared_ptr<ISkill> skill = SkillFactory::Instance().CreatSkill(type);
        ASSERT_TRUE(skill) << NameOf(type);
        EXPECT_EQ(skill->_type(), type);
        const SkillData* row = DataMgr::Instance().GetSkillDataById(1, ToInt(type));
        ASSERT_TRUE(row);
        const SkillData& d = *skill->_data();
        // Upgrades write into the skill's record; if it were the table's row, they would change
        // level 1 for every skill made later.
        EXPECT_NE(&d, row) << "a record of its own";
        EXPECT_EQ(d.effectName, row->effectName);
        EXPECT_EQ(d.att, row->att);
        EXPECT_EQ(d.cooldown, row->cooldown);
        EXPECT_EQ(d.maxpeople, row->maxpeople);
        EXPECT_EQ(d.type, ToInt(type));
        // The basic attack is cast from the arrow root, the elements from the effect root.
        EXPECT_EQ(skill->_caster(),
                  type == SkillType::PuGong ? Logic()->arrowRoot.get() : Logic()->effectRoot.get());
    }
    // Numbers that name no skill type give null instead of some default skill.
    EXPECT_EQ(SkillFactory::Instance().CreatSkill(static_cast<SkillType>(7)), nullptr);
    EXPECT_EQ(SkillFactory::Instance().CreatSkill(static_cast<SkillType>(0)), nullptr);
}

TEST_F(SkillMgrTest, TheHeroSkillShowsItsStrikeOverTheFiringPointForASecondAndSoundsEvenWithoutIt) {
    StopSounds();
    Skills().ReleaseHeroSkill("hsqj");
    EXPECT_TRUE(Has(Sounds(), "hsqj"));
    std::vector<eng::Node*> shown = Shown(EffectRoot(), "hsqj");
    ASSERT_EQ(shown.size(), 1u);
    // The strike hangs under the effect root but is placed at the arrow root, so world positions
    // are compared, with a small tolerance for rounding.
    EXPECT_NEAR(eng::Vec3::Distance(shown[0]->Position(), ArrowRoot()->Position()), 0, 1e-5);
    // The two checks fall at 0.95 s and 1.05 s, on either side of the one second, leaving room for
    // whole frames.
    Seconds(0.95f);
    EXPECT_EQ(Shown(EffectRoot(), "hsqj").size(), 1u);
    Seconds(0.1f);
    EXPECT_TRUE(Shown(EffectRoot(), "hsqj").empty());

    // Silenced again, or the sound of the first release could satisfy the check below. The
    // expected sound is still "hsqj", because it does not follow the name passed in.
    StopSounds();
    Skills().ReleaseHeroSkill("noSuchStrike");
    EXPECT_TRUE(Has(Sounds(), "hsqj"));
    EXPECT_TRUE(Shown(EffectRoot(), "noSuchStrike").empty());
}
