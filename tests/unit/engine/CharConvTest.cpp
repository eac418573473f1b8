/*
 * Compares the engine's own float reading and writing with the standard library's. Reading runs
 * both parsers over the same texts and expects the same error code, stopping point and value.
 * Writing is looser: the text may differ from the standard form, but it must read back to the same
 * bits and use no more significant digits.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/base/CharConv.h"

// The web build reads and writes floats through the stand-ins; on the desktop they must agree with
// the standard library in what they accept, where they stop, what they report and what they read.
TEST(CharConvTest, FloatReadingAgreesWithTheStandardForm) {
    // Besides plain numbers the list holds exponents that break off, leading spaces and signs,
    // words for infinity and NaN, and values too large or too small for a float.
    const char* texts[] = {
        "0",
        "-0",
        "1.5",
        "-20",
        ".5",
        "5.",
        "1e3",
        "1E-3",
        "2.5e+2",
        "1e",
        "1e+",
        "7x",
        "12 3",
        "3.25abc",
        " 1",
        "+1",
        "",
        "-",
        ".",
        "e5",
        "inf",
        "-INF",
        "Infinity",
        "infinit",
        "nan",
        "NaN(1_a)",
        "nan(",
        "0x1p3",
        "1e50",
        "-1e50",
        "1e-50",
        "1e-40",
        "340282346638528859811704183484516925440",
        "0.000001",
        "123456789012345678901234567890",
        "1.17549435e-38",
        "--1",
        "1..2",
    };
    for (const char* text : texts) {
        const char* end = text + std::strlen(text);
        // Both start at the same odd value because a failed std::from_chars leaves its output
        // alone; a parser that wrote something on failure would then show up in the comparison
        // below.
        float expected = 42, actual = 42;
        auto want = std::from_chars(text, end, expected);
        auto got = eng::detail::FloatFromChars(text, end, actual);
        EXPECT_EQ(got.ec, want.ec) << '"' << text << '"';
        // Where reading stops matters as much as the value: "1e" is a valid 1 followed by an
        // unread "e", so the pointer must stop after one character.
        EXPECT_EQ(got.ptr - text, want.ptr - text) << '"' << text << '"';
        // NaN can have many bit patterns, so it is only checked for being NaN. Other values are
        // compared by bits, which also tells -0 from 0.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(actual)) << '"' << text << '"';
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
                << '"' << text << "\" read " << actual << ", not " << expected;
    }
}

TEST(CharConvTest, FloatWritingReadsBackWithNoMoreDigitsThanTheStandardForm) {
    const float values[] = {0.0f,
                            -0.0f,
                            1.5f,
                            100.0f,
                            0.1f,
                            1.0f / 3,
                            -2.999985f,
                            123456.0f,
                            1234567.0f,
                            16777216.0f,
                            1e10f,
                            3e-5f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // Counts the digits that carry information, leaving out sign, point, exponent and outer zeros.
    // "-2.999985" gives 7, and both "100" and "1e+02" give 1, so the choice of notation does not
    // affect the comparison.
    auto significantDigits = [](const std::string& text) {
        std::string mantissa = text.substr(0, text.find_first_of("eE"));
        size_t first = mantissa.find_first_not_of("-0.");
        // Zero has no digit left after the stripping and counts as one.
        if (first == std::string::npos) return 1;
        size_t last = mantissa.find_last_not_of("0.");
        int n = 0;
        for (size_t i = first; i <= last; ++i)
            n += mantissa[i] != '.';
        return n;
    };
    for (float v : values) {
        char mine[64], standard[64];
        auto got = eng::detail::FloatToChars(mine, mine + sizeof mine, v);
        auto want = std::to_chars(standard, standard + sizeof standard, v);
        ASSERT_EQ(got.ec, std::errc()) << v;
        // Neither writer ends its output with a null, so the strings are built from the returned
        // end pointers; strtof below needs the terminated copy.
        std::string text(mine, got.ptr), expected(standard, want.ptr);
        float back = std::strtof(text.c_str(), nullptr);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v))
            << text << " does not read back as " << expected;
        // Infinity is written as a word, for which a digit count means nothing.
        if (std::isfinite(v)) {
            EXPECT_LE(significantDigits(text), significantDigits(expected)) << text << " vs " << expected;
        }
    }
    float nan = std::numeric_limits<float>::quiet_NaN();
    char text[8];
    auto r = eng::detail::FloatToChars(text, text + sizeof text, nan);
    EXPECT_EQ(std::string(text, r.ptr), "nan");
    // "1.5" needs three characters and only two are offered.
    EXPECT_EQ(eng::detail::FloatToChars(text, text + 2, 1.5f).ec, std::errc::value_too_large);
}
