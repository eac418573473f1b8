#include <gtest/gtest.h>

#include <climits>

#include <cmath>

#include "game/data/BaseAttData.h"

namespace {

BaseAttData Upgrade(int skillType, UpgradeType type, int level, float value = 0) {
    BaseAttData d;
    d.id = level;
    d.skillType = static_cast<int16_t>(skillType);
    d.type = type;
    d._value = value;
    return d;
}

struct PriceCase {
    UpgradeType type;
    int basePrice;  // per level, basic attack and wall
    int heroPrice;  // per level, hero skill
};

const PriceCase kPrices[] = {
    {UpgradeType::Att, 50, 100},        {UpgradeType::Range, 50, 150},   {UpgradeType::CoolDown, 150, 150},
    {UpgradeType::MaxPeople, 200, 200}, {UpgradeType::PlusHp, 150, 150}, {UpgradeType::GetSkill, 200, 200},
};

struct BoundCase {
    int skillType;
    UpgradeType type;
    float below;  // a value that can still be bought
    float at;     // the value where buying stops (NAN: never)
};

const BoundCase kBounds[] = {
    {0, UpgradeType::Att, 100000, NAN},      {1, UpgradeType::Att, 950, 1000},
    {0, UpgradeType::Range, 1350, 1400},     {1, UpgradeType::Range, 4, 5},
    {0, UpgradeType::CoolDown, 3.05f, 3},    {1, UpgradeType::CoolDown, 0, NAN},
    {0, UpgradeType::MaxPeople, 10, 11},     {1, UpgradeType::MaxPeople, 20, 21},
    {0, UpgradeType::PlusHp, 99000, 100000}, {1, UpgradeType::PlusHp, 1e9f, NAN},
    {0, UpgradeType::GetSkill, 1e9f, NAN},   {1, UpgradeType::GetSkill, 1e9f, NAN},
};

}  // namespace

TEST(BaseAttData, ThePriceIsTheLevelTimesTheUnitPriceOfTheQuantity) {
    for (const PriceCase& c : kPrices) {
        for (int level : {1, 3, 14}) {
            EXPECT_EQ(Upgrade(0, c.type, level).cost(), static_cast<float>(level * c.basePrice))
                << NameOf(c.type) << " level " << level;
            EXPECT_EQ(Upgrade(1, c.type, level).cost(), static_cast<float>(level * c.heroPrice))
                << "hero " << NameOf(c.type) << " level " << level;
        }
    }
    // The worked case: range at level 3.
    EXPECT_EQ(Upgrade(0, UpgradeType::Range, 3).cost(), 150);
    EXPECT_EQ(Upgrade(1, UpgradeType::Range, 3).cost(), 450);
    // The highest level a record can hold prices without wrapping around to a payment.
    EXPECT_EQ(Upgrade(1, UpgradeType::MaxPeople, INT_MAX).cost(), static_cast<float>(INT_MAX) * 200);
}

TEST(BaseAttData, BuyingStopsAtTheBoundOfEachQuantity) {
    for (const BoundCase& c : kBounds) {
        std::string what = std::string(c.skillType ? "hero " : "base ") + std::string(NameOf(c.type));
        EXPECT_FALSE(Upgrade(c.skillType, c.type, 1, c.below).isMaxLevel()) << what << " at " << c.below;
        if (!std::isnan(c.at)) {
            EXPECT_TRUE(Upgrade(c.skillType, c.type, 1, c.at).isMaxLevel()) << what << " at " << c.at;
        }
    }
    // The cooldown is a lower bound: below 3 is beyond the last level too.
    EXPECT_TRUE(Upgrade(0, UpgradeType::CoolDown, 141, 2.99998f).isMaxLevel());
}

// The shop sells a level while the level it reaches still has a price that fits an int: the basic
// attack's damage, which has no top value, stops there.
TEST(BaseAttData, ALevelIsSoldOnlyWhileItsPriceFitsAnInt) {
    BaseAttData att = Upgrade(0, UpgradeType::Att, 1, 75);
    const int last = att.MaxLevel();
    EXPECT_EQ(last, INT_MAX / 50);
    att.id = last - 1;
    EXPECT_FALSE(att.isMaxLevel());
    att.id = last;
    EXPECT_TRUE(att.isMaxLevel());
    EXPECT_LE(static_cast<long long>(att.id) * 50, INT_MAX) << "the price of the last level is an int";
    EXPECT_EQ(Upgrade(1, UpgradeType::Att, 1, 200).MaxLevel(), INT_MAX / 100);
}
