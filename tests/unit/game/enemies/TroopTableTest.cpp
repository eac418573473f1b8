/*
 * Holds every marching troop's reactions, and the texts of all types, against tables written out
 * by hand. ExpectTable asks a bare troop for its reaction to a hit of 100 for each element in each
 * weather, Cell puts the answer into a few words, and the words are compared, so no battle is
 * needed. A cell's meaning depends on the order of kAllSkillTypes and kAllWeatherStates, so
 * reordering either list moves the rows or columns. The catalogue tests then check that each
 * description agrees with the classes it makes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/data/Define.h"
#include "game/enemies/Archers.h"
#include "game/enemies/Artillery.h"
#include "game/enemies/Ballista.h"
#include "game/enemies/Cavalry.h"
#include "game/enemies/Drumming.h"
#include "game/enemies/Hypaspist.h"
#include "game/enemies/Infantry.h"
#include "game/enemies/Leader.h"
#include "game/enemies/TroopCatalogue.h"

namespace {

// Opens a troop's reaction table to the test.
template <class T>
struct TableReader : T {
    using T::ReactionTo;
};

// Compares all four channels exactly. A colour outside the list is returned as its numbers, so
// that a failing cell shows what came instead.
std::string ColourName(const eng::Color& c) {
    struct Named {
        eng::Color colour;
        const char* name;
    };
    const Named named[] = {{eng::Color::White(), "white"}, {Define::Color_Lei, "Lei"},
                           {Define::Color_Bing, "Bing"},   {Define::Color_Huo, "Huo"},
                           {Define::Color_Feng, "Feng"},   {Define::Color_Tu, "Tu"}};
    for (const Named& n : named)
        if (n.colour.r == c.r && n.colour.g == c.g && n.colour.b == c.b && n.colour.a == c.a) return n.name;
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g,%g,%g,%g)", c.r, c.g, c.b, c.a);
    return buf;
}

// One cell of a reaction table in a few words: what the hit starts, with which numbers.
std::string Cell(const Reaction& r) {
    // %g drops trailing zeros and rounds to six significant digits, so 120.00001 becomes "120" and
    // small float errors do not fail a comparison. Each kind prints only the numbers it shows
    // here; a thrust, for instance, leaves out its colour.
    char buf[96];
    switch (r.kind) {
        case Reaction::Kind::HitFlash:
            std::snprintf(buf, sizeof buf, "flash %g %s", r.damage, ColourName(r.color).c_str());
            return buf;
        case Reaction::Kind::Freeze:
            std::snprintf(buf, sizeof buf, "freeze %g %gs", r.damage, r.duration);
            return buf;
        case Reaction::Kind::Burn:
            std::snprintf(buf, sizeof buf, "burn %g +%g", r.damage, r.followUp);
            return buf;
        case Reaction::Kind::Thrust:
            std::snprintf(buf, sizeof buf, "thrust %g +%g", r.damage, r.followUp);
            return buf;
        case Reaction::Kind::ChainLightning:
            std::snprintf(buf, sizeof buf, "chain %g", r.damage);
            return buf;
        case Reaction::Kind::FlyingDeath:
            return "fly";
        case Reaction::Kind::Immune:
            return "immune";
    }
    // Reached only by a kind that has no case above; "?" equals no expected cell, so such a kind
    // fails until it is given its words.
    return "?";
}

// A troop's reaction table, one row per element (the order of kAllSkillTypes), one cell per weather
// (the order of kAllWeatherStates), for a hit of 100.
using Table = std::array<std::array<const char*, 5>, 6>;

template <class T>
void ExpectTable(const Table& expected) {
    // Created without a node, a position or hit points: the reaction has to follow from the three
    // arguments and the troop's class alone.
    TableReader<T> troop;
    // Table is fixed at six rows of five cells, so it has to grow along with either list, or the
    // index would run past it.
    for (size_t e = 0; e < kAllSkillTypes.size(); ++e)
        for (size_t w = 0; w < kAllWeatherStates.size(); ++w)
            EXPECT_EQ(Cell(troop.ReactionTo(kAllSkillTypes[e], kAllWeatherStates[w], 100)), expected[e][w])
                << NameOf(kAllSkillTypes[e]) << " in " << NameOf(kAllWeatherStates[w]);
}

// Reads the troop type a statistics record reports.
struct TypeReader : EnemyAttribute {
    // C++ lets a derived class name a protected member of its base only through itself. The
    // pointer taken that way still belongs to EnemyAttribute, so it can be called on a record of
    // any other derived class.
    static CharactorType TypeOf(const EnemyAttribute& a) {
        CharactorType (EnemyAttribute::*type)() const = &TypeReader::_type;
        return (a.*type)();
    }
};

using Texts = std::vector<std::pair<CharactorType, std::string>>;

// The table begins with these entries, in this order; a troop type added after them follows with
// the texts of its own description.
void ExpectTexts(const OrderedTable<CharactorType, std::string>& table, const Texts& expected) {
    ASSERT_EQ(table.size(), TroopCatalogue::All().size()) << "one entry per troop type";
    // Stops the test before the loop could ask for an entry past the end of the table.
    ASSERT_GE(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table.EntryAt(i).key, expected[i].first) << "entry " << i;
        EXPECT_EQ(table.EntryAt(i).value, expected[i].second) << NameOf(expected[i].first);
    }
}

}  // namespace

// Rows PuGong, Lei, Feng, Tu, Bing, Huo; columns Sun, Fog, Snow, Wind, Rain.
TEST(TroopTable, TheFootSoldierTakesEveryElementAndTheWeatherChangesSome) {
    // The pattern the other troops are read against. Thunder does 80 in the sun, 100 as a rule and
    // 120 as a chain in the rain; fire does 120 with a burn in the sun and 80 in the rain. Snow
    // makes the ice 120 for 5 seconds, fog turns the earth into a thrust, and wind lets its
    // element blow the soldier away.
    ExpectTable<Infantry>({{
        {"flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white"},
        {"flash 80 Lei", "flash 100 Lei", "flash 100 Lei", "flash 100 Lei", "chain 120"},
        {"flash 100 Feng", "flash 100 Feng", "flash 100 Feng", "fly", "flash 100 Feng"},
        {"flash 100 Tu", "thrust 100 +0.5", "flash 100 Tu", "flash 100 Tu", "flash 100 Tu"},
        {"freeze 100 2s", "freeze 100 2s", "freeze 120 5s", "freeze 100 2s", "freeze 100 2s"},
        {"burn 120 +0.5", "flash 100 Huo", "flash 100 Huo", "flash 100 Huo", "flash 80 Huo"},
    }});
}

TEST(TroopTable, TheShieldBearerTakesMoreThunderAndFireAndLessOfTheThrust) {
    // A troop's factor comes on top of the weather's. Thunder is doubled, so 80, 100 and 120
    // become 160, 200 and 240; fire counts one and a half times, so 120 becomes 180 and 80 becomes
    // 120. Of the thrust only the follow-up differs, 0.2 instead of 0.5.
    ExpectTable<Hypaspist>({{
        {"flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white"},
        {"flash 160 Lei", "flash 200 Lei", "flash 200 Lei", "flash 200 Lei", "chain 240"},
        {"flash 100 Feng", "flash 100 Feng", "flash 100 Feng", "fly", "flash 100 Feng"},
        {"flash 100 Tu", "thrust 100 +0.2", "flash 100 Tu", "flash 100 Tu", "flash 100 Tu"},
        {"freeze 100 2s", "freeze 100 2s", "freeze 120 5s", "freeze 100 2s", "freeze 100 2s"},
        {"burn 180 +0.5", "flash 150 Huo", "flash 150 Huo", "flash 150 Huo", "flash 120 Huo"},
    }});
}

TEST(TroopTable, TheBowmenBurnTwiceAsWell) {
    // Only the fire row differs from the foot soldier's: 240, 200 and 160 for 120, 100 and 80. The
    // follow-up of the burn stays at 0.5 and is not doubled.
    ExpectTable<Archers>({{
        {"flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white"},
        {"flash 80 Lei", "flash 100 Lei", "flash 100 Lei", "flash 100 Lei", "chain 120"},
        {"flash 100 Feng", "flash 100 Feng", "flash 100 Feng", "fly", "flash 100 Feng"},
        {"flash 100 Tu", "thrust 100 +0.5", "flash 100 Tu", "flash 100 Tu", "flash 100 Tu"},
        {"freeze 100 2s", "freeze 100 2s", "freeze 120 5s", "freeze 100 2s", "freeze 100 2s"},
        {"burn 240 +0.5", "flash 200 Huo", "flash 200 Huo", "flash 200 Huo", "flash 160 Huo"},
    }});
}

TEST(TroopTable, TheDrummerIsAFootSoldierWhoseCalmWindShowsInTheIceColour) {
    // The numbers are the foot soldier's throughout; only the colour of the wind row changes, and
    // in windy weather the hit still ends in the flying death.
    ExpectTable<Drumming>({{
        {"flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white"},
        {"flash 80 Lei", "flash 100 Lei", "flash 100 Lei", "flash 100 Lei", "chain 120"},
        {"flash 100 Bing", "flash 100 Bing", "flash 100 Bing", "fly", "flash 100 Bing"},
        {"flash 100 Tu", "thrust 100 +0.5", "flash 100 Tu", "flash 100 Tu", "flash 100 Tu"},
        {"freeze 100 2s", "freeze 100 2s", "freeze 120 5s", "freeze 100 2s", "freeze 100 2s"},
        {"burn 120 +0.5", "flash 100 Huo", "flash 100 Huo", "flash 100 Huo", "flash 80 Huo"},
    }});
}

TEST(TroopTable, TheHorsemanIsPlainAndOnlyTheWindReadsTheWeather) {
    // The ice gains nothing from snow here, 100 for 2 seconds in every weather, and thunder, earth
    // and fire flash white like the basic attack. The wind freezes unless the weather is windy.
    ExpectTable<Cavalry>({{
        {"flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white"},
        {"flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white"},
        {"freeze 100 2s", "freeze 100 2s", "freeze 100 2s", "fly", "freeze 100 2s"},
        {"flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white"},
        {"freeze 100 2s", "freeze 100 2s", "freeze 100 2s", "freeze 100 2s", "freeze 100 2s"},
        {"flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white", "flash 100 white"},
    }});
}

TEST(TroopTable, TheBomberFearsOnlyIceAndTheBasicAttack) {
    // The basic attack flashes in the ice colour instead of white. Ice does double damage, but
    // neither damage nor duration changes with the weather.
    ExpectTable<Artillery>({{
        {"flash 100 Bing", "flash 100 Bing", "flash 100 Bing", "flash 100 Bing", "flash 100 Bing"},
        {"immune", "immune", "immune", "immune", "immune"},
        {"immune", "immune", "immune", "immune", "immune"},
        {"immune", "immune", "immune", "immune", "immune"},
        {"freeze 200 2s", "freeze 200 2s", "freeze 200 2s", "freeze 200 2s", "freeze 200 2s"},
        {"immune", "immune", "immune", "immune", "immune"},
    }});
}

TEST(TroopTable, TheBallistaFearsOnlyEarthAndFire) {
    // Earth is doubled in its plain form and in the thrust, whose follow-up stays at 0.5. Fire has
    // the same row as the shield bearer's, 150 and its weather variants 180 and 120.
    ExpectTable<Ballista>({{
        {"immune", "immune", "immune", "immune", "immune"},
        {"immune", "immune", "immune", "immune", "immune"},
        {"immune", "immune", "immune", "immune", "immune"},
        {"flash 200 Tu", "thrust 200 +0.5", "flash 200 Tu", "flash 200 Tu", "flash 200 Tu"},
        {"immune", "immune", "immune", "immune", "immune"},
        {"burn 180 +0.5", "flash 150 Huo", "flash 150 Huo", "flash 150 Huo", "flash 120 Huo"},
    }});
}

TEST(TroopTable, TheLeadersArmourTakesItsShareOffEveryHitWhateverTheWeather) {
    // The basic attack loses 30 of 100 and every element 20. The special forms are missing too: no
    // chain in the rain, no thrust in the fog, no flying death in the wind, no burn in the sun,
    // and a freeze of 2 seconds even in snow.
    ExpectTable<Leader>({{
        {"flash 70 white", "flash 70 white", "flash 70 white", "flash 70 white", "flash 70 white"},
        {"flash 80 Lei", "flash 80 Lei", "flash 80 Lei", "flash 80 Lei", "flash 80 Lei"},
        {"flash 80 Feng", "flash 80 Feng", "flash 80 Feng", "flash 80 Feng", "flash 80 Feng"},
        {"flash 80 Tu", "flash 80 Tu", "flash 80 Tu", "flash 80 Tu", "flash 80 Tu"},
        {"freeze 80 2s", "freeze 80 2s", "freeze 80 2s", "freeze 80 2s", "freeze 80 2s"},
        {"flash 80 Huo", "flash 80 Huo", "flash 80 Huo", "flash 80 Huo", "flash 80 Huo"},
    }});
}

// The introduction panel's texts of all eleven types, those that do not march included, in the
// order they were written in.
TEST(TroopTable, EveryTypeHasItsNameSuggestionAndDescriptionInTheirOrder) {
    // The expected texts are written out in full, so a change to a troop's own description has to
    // be repeated here.
    ExpectTexts(Define::NameMap, {
                                     {CharactorType::Ancient, "扛旗兵"},
                                     {CharactorType::Infantry, "枪兵"},
                                     {CharactorType::Cavalry, "骑兵"},
                                     {CharactorType::Hypaspist, "盾兵"},
                                     {CharactorType::Artillery, "炮兵"},
                                     {CharactorType::Archers, "弩兵"},
                                     {CharactorType::Balloon, "气球兵"},
                                     {CharactorType::Tunnel, "地道兵"},
                                     {CharactorType::Drumming, "鼓兵"},
                                     {CharactorType::Ballista, "弩车"},
                                     {CharactorType::Leader, "首领"},
                                 });
    // Each suggestion is one of the skills' icon names, not a text for the player, so it has to
    // keep the spelling used there.
    ExpectTexts(Define::SuggestMap, {
                                        {CharactorType::Ancient, "pugong"},
                                        {CharactorType::Infantry, "pugong"},
                                        {CharactorType::Cavalry, "feng"},
                                        {CharactorType::Hypaspist, "lei"},
                                        {CharactorType::Artillery, "pugong"},
                                        {CharactorType::Archers, "huo"},
                                        {CharactorType::Balloon, "feng"},
                                        {CharactorType::Tunnel, "pugong"},
                                        {CharactorType::Drumming, "lei"},
                                        {CharactorType::Ballista, "tu"},
                                        {CharactorType::Leader, "pugong"},
                                    });
    // Neighbouring string literals join without anything between them, so a text split over
    // several lines here is still one line in the game.
    ExpectTexts(
        Define::PropertiesMap,
        {
            {CharactorType::Ancient, "手中的旗帜似乎由特殊的材料做成，可以使他免疫魔法.."},
            {CharactorType::Infantry,
             "作为最底层的士兵，经常被充当炮灰，好在属性均衡，任何魔法攻击对其最多只能是100%"},
            {CharactorType::Cavalry,
             "骑马冲锋的士兵，移动速度很快，鼓兵无法为其治疗，任何攻击对其伤害均为100%"
             "，不刮东南风时，暴风可以将其冻住"},
            {CharactorType::Hypaspist,
             "肉盾型的士兵，拥有自身一半生命值的盾牌，不过好在移动速度很慢，雷击伤害：200%，普攻伤害：50%"
             "，滚石伤害："
             "100%，火焰伤害：150%"},
            {CharactorType::Artillery,
             "移动速度非常快，免疫除了冰魔法外的一切法术，普攻伤害：100%，冰冻伤害：200%"},
            {CharactorType::Archers,
             "弩兵具有700射程的远程攻击单位，攻击很高，生命极低，火焰伤害：200%，其余伤害：100%"},
            {CharactorType::Balloon, "气球兵飞在空中的单位，普攻伤害：20%，暴风伤害：200%，免疫其他魔法"},
            {CharactorType::Tunnel,
             "地道兵遁地时处于无敌状态，露头时才可以进行攻击，任何攻击均只能造成50%的伤害"},
            {CharactorType::Drumming,
             "鼓兵辅助性兵种，只能给队友增加移速，最喜欢和盾兵一起配合，本身没有攻击力"},
            {CharactorType::Ballista,
             "弩车木头制成的由于不导电雷击免疫，普攻免疫，滚石伤害：200%，火焰伤害：150%"},
            {CharactorType::Leader, "谁叫人家是首领呢，所有魔法对其伤害减免20%，普攻伤害减免30%"},
        });
}

TEST(TroopCatalogue, ListsEveryTypeOnceAndOnlyTheMarchingOnesHaveClasses) {
    // The same number of entries, and one found for each type, leaves no room for a type listed
    // twice.
    ASSERT_EQ(TroopCatalogue::All().size(), kAllCharactorTypes.size());
    for (CharactorType type : kAllCharactorTypes) {
        SCOPED_TRACE(std::string(NameOf(type)));
        const TroopDescription* troop = TroopCatalogue::Find(type);
        ASSERT_NE(troop, nullptr);
        EXPECT_EQ(troop->type, type);
        // Three statements about marching have to agree: the description has classes,
        // HasTroopBehaviour says yes, and the pool size is above 0. For a type with texts only,
        // all three say no.
        EXPECT_EQ(troop->classes.has_value(), HasTroopBehaviour(type));
        EXPECT_EQ(troop->poolSize > 0, HasTroopBehaviour(type));
    }
    int past = 1;
    for (CharactorType type : kAllCharactorTypes)
        past = std::max(past, ToInt(type) + 1);
    // One past the highest number and 0 belong to no type, so the search answers null for them.
    EXPECT_EQ(TroopCatalogue::Find(static_cast<CharactorType>(past)), nullptr);
    EXPECT_EQ(TroopCatalogue::Find(static_cast<CharactorType>(0)), nullptr);
}

// A description copied from another troop's file and left half changed makes the wrong class.
TEST(TroopCatalogue, EachMarchingTypeMakesBehaviourAndStatisticsOfItsOwnClass) {
    for (const TroopDescription* troop : TroopCatalogue::All()) {
        if (!troop->classes) continue;
        SCOPED_TRACE(std::string(NameOf(troop->type)));
        // One object is enough, as a single behaviour is taken out and given back.
        std::unique_ptr<TroopPool> pool = troop->classes->makePool(1);
        std::shared_ptr<BaseEnemy> behaviour = pool->Spawn();
        ASSERT_TRUE(behaviour);
        // The name in the style has to be the enumerator's own; a copied description that still
        // makes the other troop's class shows here.
        EXPECT_EQ(behaviour->Style().troopName, NameOf(troop->type));
        // True means that the pool took the behaviour back as one of its own.
        EXPECT_TRUE(pool->Recycle(behaviour));
        std::shared_ptr<EnemyAttribute> attri = troop->classes->makeAttributes();
        ASSERT_TRUE(attri);
        // Compared by name so that a failure prints two troop names instead of bare numbers.
        EXPECT_EQ(NameOf(TypeReader::TypeOf(*attri)), NameOf(troop->type));
        // The speed written in the description has to reach the record unchanged, so the
        // comparison is exact.
        EXPECT_EQ(attri->GetOrigRunSpeed(), troop->statistics.runSpeed);
    }
}
