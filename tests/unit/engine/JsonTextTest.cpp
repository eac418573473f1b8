/*
 * Runs two tables of texts through JsonText. The first parses each text into both a plain and an
 * ordered nlohmann value and compares the success flag and the fault message. The second feeds
 * parsed values to ReadInteger with a range and a switch for whole reals.
 */
#include "engine/base/JsonText.h"

#include <gtest/gtest.h>

#include <climits>

using eng::JsonText;

namespace {

std::string Nested(int levels) {
    return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}

}  // namespace

// Every text either parses or says what is wrong and where; none throws, and none nests deeper
// than copying and printing a value can recurse safely.
TEST(JsonTextTest, EveryTextParsesOrSaysWhatIsWrongAndWhere) {
    struct Case {
        const char* what;
        std::string text;
        std::string fault;  // "" when the text parses
    };
    const Case cases[] = {
        {"as deep as allowed", Nested(JsonText::kMaxDepth), ""},
        {"one level deeper", Nested(JsonText::kMaxDepth + 1),
         "line 1, column 65: nested deeper than 64 levels"},
        {"a hostile nesting", "{\"id\":\n " + Nested(100'000) + "}",
         "line 2, column 65: nested deeper than 64 levels"},
        {"brackets inside strings do not count", std::string("[\"").append(1000, '[').append("\"]"), ""},
        {"an escaped quote keeps the string open", std::string("[\"\\\"").append(1000, '{').append("\"]"),
         ""},
        {"a number beyond double range", "[1, 1e400]", "number overflow parsing '1e400'"},
        {"a syntax error", "[1,\n 2,,]", "line 2, column 4: syntax error while parsing value"},
        {"a NUL byte, which the reader would take for the end", std::string("{\"a\": 1}\0garbage", 16),
         "line 1, column 9: a NUL byte"},
        {"a NUL byte inside a string", std::string("[\"a\0b\"]", 7), "line 1, column 4: a NUL byte"},
        {"a text over the size limit", "[" + std::string(JsonText::kMaxBytes, ' ') + "]",
         "the text is 1048578 bytes, more than the 1048576 a JSON text of the game may hold"},
    };
    for (const Case& c : cases) {
        nlohmann::json json;
        nlohmann::ordered_json ordered;
        std::string fault, orderedFault;
        bool parsed = JsonText::Parse(c.text, json, fault);
        EXPECT_EQ(JsonText::Parse(c.text, ordered, orderedFault), parsed) << c.what;
        EXPECT_EQ(parsed, c.fault.empty()) << c.what << ": " << fault;
        // Only the start is compared, so a row can leave out whatever detail follows in the
        // message.
        EXPECT_EQ(fault.substr(0, c.fault.size()), c.fault) << c.what;
        EXPECT_EQ(orderedFault, fault) << c.what;
    }
}

TEST(JsonTextTest, IntegersAreCheckedAgainstTheirRangeAndRealsBeyondItNeverConverted) {
    using I = JsonText::Integer;
    struct Case {
        const char* text;
        long long lo, hi;
        bool wholeReals;
        I result;
        long long value;
    };
    // Several rows would pass if the value were converted before the check: 18446744073709551615
    // becomes -1 as a signed 64-bit number, inside the range. 9223372036854775808.0 is 2^63, one
    // above LLONG_MAX, yet LLONG_MAX itself rounds to 2^63 as a double, so comparing as doubles
    // cannot tell them apart.
    const Case cases[] = {
        {"7", 0, 10, false, I::Ok, 7},
        {"-2147483651", INT_MIN, INT_MAX, false, I::OutOfRange, 0},
        {"18446744073709551615", LLONG_MIN, LLONG_MAX, false, I::OutOfRange, 0},
        {"2147483647", INT_MIN, 1000, false, I::OutOfRange, 0},
        {"3.0", 0, 10, true, I::Ok, 3},
        {"3.0", 0, 10, false, I::NotInteger, 0},
        {"3.5", 0, 10, true, I::NotInteger, 0},
        {"1e300", LLONG_MIN, LLONG_MAX, true, I::OutOfRange, 0},
        {"9223372036854775808.0", LLONG_MIN, LLONG_MAX, true, I::OutOfRange, 0},
        {"\"3\"", 0, 10, true, I::NotInteger, 0},
    };
    for (const Case& c : cases) {
        long long out = 0;
        EXPECT_EQ(JsonText::ReadInteger(nlohmann::json::parse(c.text), c.lo, c.hi, c.wholeReals, out),
                  c.result)
            << c.text;
        // The zeros in the refused rows are fillers; what out holds after a refusal is not
        // checked.
        if (c.result == I::Ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
    EXPECT_EQ(JsonText::OutOfRange(INT_MIN, 1000), "out of range (from -2147483648 to 1000)");
}
