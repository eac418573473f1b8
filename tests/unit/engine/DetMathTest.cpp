#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/base/DetMath.h"

namespace {

// How many floats lie between a and b.
int64_t UlpsApart(float a, float b) {
    auto key = [](float f) {
        auto u = static_cast<int64_t>(std::bit_cast<int32_t>(f));
        return u < 0 ? INT32_MIN - u : u;
    };
    return std::llabs(key(a) - key(b));
}

}  // namespace

// Against the double-precision library rounded to float: close enough that no move or heading of
// the battle notices, over the angles the battle meets (turned nodes, spirals, aim).
TEST(DetMathTest, FollowsTheLibraryWithinAFewUnitsInTheLastPlace) {
    int64_t worst = 0;
    for (int i = -200000; i <= 200000; ++i) {
        float x = static_cast<float>(i) * 0.0031f;
        worst = std::max(worst, UlpsApart(eng::DetMath::Sin(x), static_cast<float>(std::sin(double{x}))));
        worst = std::max(worst, UlpsApart(eng::DetMath::Cos(x), static_cast<float>(std::cos(double{x}))));
        float t = static_cast<float>(i) / 200000.0f;
        worst = std::max(worst, UlpsApart(eng::DetMath::Acos(t), static_cast<float>(std::acos(double{t}))));
        float y = 1.5f - x * 0.25f;
        worst = std::max(worst, UlpsApart(eng::DetMath::Atan2(x, y),
                                          static_cast<float>(std::atan2(double{x}, double{y}))));
    }
    // Near a root of sine the result is tiny and a few ulps of it are nothing in absolute terms.
    EXPECT_LE(worst, 64);
    EXPECT_NEAR(eng::DetMath::Sin(3.14159265f), 0.0f, 1e-6f);
}

TEST(DetMathTest, EdgesOfTheArcFunctions) {
    EXPECT_EQ(eng::DetMath::Atan2(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(eng::DetMath::Atan2(1, 0), 1.5707964f);
    EXPECT_FLOAT_EQ(eng::DetMath::Atan2(-1, 0), -1.5707964f);
    EXPECT_FLOAT_EQ(eng::DetMath::Atan2(0, -1), 3.1415927f);
    EXPECT_FLOAT_EQ(eng::DetMath::Acos(2), 0.0f);  // clamped
    EXPECT_FLOAT_EQ(eng::DetMath::Acos(-1), 3.1415927f);
    EXPECT_EQ(eng::DetMath::Sin(0), 0.0f);
    EXPECT_EQ(eng::DetMath::Cos(0), 1.0f);
    EXPECT_TRUE(std::isnan(eng::DetMath::Sin(INFINITY)));
}

// The exact bits, measured alike in the desktop and the Emscripten build of these routines (where
// the C library's sin, cos, acos and atan2 part in about one result of a hundred).
TEST(DetMathTest, GivesTheSameBitsEverywhere) {
    struct Case {
        float x;
        uint32_t sin, cos, acos, atan2;
    };
    for (Case c : {Case{0.3f, 0x3e974e6du, 0x3f7490efu, 0x3fc72451u, 0x4039fcafu},
                   Case{-2.75f, 0xbec36912u, 0xbf6c9f15u, 0x3fdab7c6u, 0xbfffab95u},
                   Case{17.125f, 0xbf7cfad3u, 0xbe1cd485u, 0x3f0af6f0u, 0x3fd26372u}}) {
        EXPECT_EQ(std::bit_cast<uint32_t>(eng::DetMath::Sin(c.x)), c.sin) << c.x;
        EXPECT_EQ(std::bit_cast<uint32_t>(eng::DetMath::Cos(c.x)), c.cos) << c.x;
        EXPECT_EQ(std::bit_cast<uint32_t>(eng::DetMath::Acos(c.x / 20)), c.acos) << c.x;
        EXPECT_EQ(std::bit_cast<uint32_t>(eng::DetMath::Atan2(c.x, -1.25f)), c.atan2) << c.x;
    }
}
