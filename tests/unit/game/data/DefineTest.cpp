/*
 * Walks the enum lists and asks the text tables, the names and the number conversions about each
 * entry, so that an enumerator added without its texts or its way back fails here. Find answers a
 * null pointer for a missing key, which is why a test asserts the pointer before it reads through
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/data/Define.h"
#include "game/data/GameTypes.h"

TEST(Define, EveryWeatherHasItsTexts) {
    // Equal sizes and a successful Find for each state together rule out a surplus entry as well
    // as a missing one.
    EXPECT_EQ(Define::WeatherInfoMap.size(), kAllWeatherStates.size());
    for (WeatherState w : kAllWeatherStates) {
        const WeatherInfo* info = Define::WeatherInfoMap.Find(w);
        ASSERT_NE(info, nullptr) << NameOf(w);
        EXPECT_FALSE(info->des.empty());
        EXPECT_FALSE(info->iconName.empty());
    }
    const WeatherInfo* rain = Define::WeatherInfoMap.Find(WeatherState::Rain);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->iconName, "rain");
}

TEST(Define, EveryTroopThatMarchesHasANameASuggestionAndADescription) {
    for (CharactorType t : kAllCharactorTypes) {
        if (!HasTroopBehaviour(t)) continue;
        EXPECT_TRUE(Define::NameMap.Contains(t)) << NameOf(t);
        EXPECT_TRUE(Define::SuggestMap.Contains(t)) << NameOf(t);
        EXPECT_TRUE(Define::PropertiesMap.Contains(t)) << NameOf(t);
    }
    const std::string* cavalry = Define::NameMap.Find(CharactorType::Cavalry);
    ASSERT_NE(cavalry, nullptr);
    EXPECT_EQ(*cavalry, "骑兵");
    // The table keeps an order of its own that can be read by position, and Ancient stands first
    // in it.
    EXPECT_EQ(Define::NameMap.EntryAt(0).key, CharactorType::Ancient);
}

TEST(Define, TipsHaveSixEntries) {
    EXPECT_EQ(Define::tips.size(), 6u);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the tip
    // begins with the prefix.
    for (const std::string& tip : Define::tips)
        EXPECT_EQ(tip.rfind("小贴士：", 0), 0u) << tip;
}

TEST(GameTypes, MemberNamesAreTheKeysAndReadBack) {
    EXPECT_EQ(NameOf(CharactorType::Artillery), "Artillery");
    EXPECT_EQ(NameOf(SkillType::Huo), "Huo");
    EXPECT_EQ(NameOf(UpgradeType::PlusHp), "PlusHp");
    EXPECT_EQ(NameOf(WeatherState::Wind), "Wind");
    for (UpgradeType u : kAllUpgradeTypes)
        EXPECT_EQ(UpgradeTypeFromName(NameOf(u)), u);
    for (CharactorType t : kAllCharactorTypes)
        EXPECT_EQ(CharactorTypeFromInt(ToInt(t)), t);
    // Reading back is case-sensitive: "PlusHp" is a name, "plusHp" is not.
    EXPECT_FALSE(UpgradeTypeFromName("plusHp"));
    // Past the last troop type (whichever troop was added last) and below the first, nothing.
    int past = 1;
    // Ends one above the highest number in use; were that 11, past would be 12.
    for (CharactorType t : kAllCharactorTypes)
        past = std::max(past, ToInt(t) + 1);
    EXPECT_FALSE(CharactorTypeFromInt(past));
    EXPECT_FALSE(CharactorTypeFromInt(0));
    // A number without an enumerator gets an empty name.
    EXPECT_EQ(NameOf(static_cast<SkillType>(9)), "");

    for (CharactorType t :
         {CharactorType::Infantry, CharactorType::Cavalry, CharactorType::Hypaspist, CharactorType::Artillery,
          CharactorType::Archers, CharactorType::Drumming, CharactorType::Ballista, CharactorType::Leader})
        EXPECT_TRUE(HasTroopBehaviour(t)) << NameOf(t);
    for (CharactorType t : {CharactorType::Balloon, CharactorType::Tunnel, CharactorType::Ancient})
        EXPECT_FALSE(HasTroopBehaviour(t)) << NameOf(t) << " has texts only";
    // The check also takes a bare number, the form in which a wave row holds its troop type.
    EXPECT_FALSE(HasTroopBehaviour(0));
    EXPECT_FALSE(HasTroopBehaviour(past));
}
