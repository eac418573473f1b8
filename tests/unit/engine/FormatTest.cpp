/*
 * Pins the exact text the engine's formatters produce and the contract of its seeded random
 * source. The format tests compare whole strings. The random tests draw through static calls, so
 * each one seeds the generator first and does not depend on what ran before it.
 */
#include <gtest/gtest.h>

#include "engine/base/Format.h"
#include "engine/base/Random.h"

TEST(FormatTest, GeneralFormatOfNumbers) {
    struct Case {
        float value;
        const char* text;
    };
    // 2.9999847 comes out as 2.999985, rounded to seven significant digits, and whole values carry
    // no decimal point.
    for (Case c : {Case{150, "150"}, Case{0.1f, "0.1"}, Case{1.5f, "1.5"}, Case{-20, "-20"}, Case{0, "0"},
                   Case{2.9999847f, "2.999985"}, Case{1400, "1400"}, Case{123456, "123456"}})
        EXPECT_EQ(eng::FormatGeneral(c.value), c.text) << c.value;
    EXPECT_EQ(eng::FormatGeneral(12345678), "12345678");
}

TEST(FormatTest, FixedDecimals) {
    EXPECT_EQ(eng::FormatFixed(750, 1), "750.0");
    EXPECT_EQ(eng::FormatFixed(9.95, 2), "9.95");
    EXPECT_EQ(eng::FormatFixed(2.99998f, 2), "3.00");
    // 0.25 is exact in binary, so this is a true tie; rounding ties to even would give 0.2.
    EXPECT_EQ(eng::FormatFixed(0.25, 1), "0.3");
}

TEST(FormatTest, PlaceholdersTakeTheGeneralFormat) {
    EXPECT_EQ(eng::FormatText("第{0}关", 3), "第3关");
    EXPECT_EQ(eng::FormatText("{0}/{1}", 4999, 5000), "4999/5000");
    EXPECT_EQ(eng::FormatText("伤害:{0}级\n\n伤害提升至{1}-{2}点", 2, 30.0f, 50.0f),
              "伤害:2级\n\n伤害提升至30-50点");
    // Placeholders pick arguments by index, not by order, and {5} with two arguments leaves
    // nothing behind.
    EXPECT_EQ(eng::FormatText("{1}{0}{5}", "a", "b"), "ba");
}

TEST(RandomTest, IntegerRangeIsHalfOpenAndRealRangeClosed) {
    eng::Random::Seed(3);
    bool sawOne = false, sawTwo = false;
    for (int i = 0; i < 2000; ++i) {
        int v = eng::Random::Range(1, 3);
        ASSERT_TRUE(v == 1 || v == 2);
        sawOne |= v == 1;
        sawTwo |= v == 2;
        float f = eng::Random::Range(10.0f, 30.0f);
        ASSERT_GE(f, 10.0f);
        ASSERT_LE(f, 30.0f);
    }
    EXPECT_TRUE(sawOne && sawTwo);
    EXPECT_EQ(eng::Random::Range(5, 5), 5);
}

TEST(RandomTest, TheSameSeedGivesTheSameDraws) {
    eng::Random::Seed(99);
    int a = eng::Random::Range(-375, 375);
    float b = eng::Random::Range(0.0f, 1.0f);
    // Seeding again rewinds the sequence, so the draws must be repeated in the same order.
    eng::Random::Seed(99);
    EXPECT_EQ(eng::Random::Range(-375, 375), a);
    EXPECT_EQ(eng::Random::Range(0.0f, 1.0f), b);
}
