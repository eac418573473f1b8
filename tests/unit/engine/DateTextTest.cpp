/*
 * Checks the date text format, the comparison of calendar days and the clock that can be set for
 * tests. Dates are written as "YYYY-MM-DD hh:mm:ss" and parsed back, and the parser also takes a
 * date alone. The day tests first set the clock, then compare Now() with a date parsed from text,
 * as a saved date would be. The clock is shared by all callers, so the fixture resets it after
 * each test.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/base/DateText.h"

using eng::DateTime;

namespace {

class DateTextTest : public ::testing::Test {
protected:
    // An empty value removes the fixed time, so a date set by one test cannot leak into the next;
    // the real clock test depends on this.
    void TearDown() override { eng::SetClockForTests(std::nullopt); }
};

TEST_F(DateTextTest, TextRoundTrips) {
    const DateTime dates[] = {
        {2024, 2, 29, 23, 59, 59},
        {2000, 1, 1, 0, 0, 0},
        {1999, 12, 31, 12, 5, 7},
        {2031, 10, 9, 8, 7, 6},
    };
    for (const DateTime& d : dates) {
        std::string text = eng::FormatDateText(d);
        DateTime back;
        ASSERT_TRUE(eng::ParseDateText(text, back)) << text;
        EXPECT_EQ(back, d) << text;
        EXPECT_EQ(eng::FormatDateText(back), text);
    }
    // Single digit fields are padded with zeros, which the parser insists on: "2024-1-1 0:0:0" is
    // refused below.
    EXPECT_EQ(eng::FormatDateText({2024, 3, 5, 7, 8, 9}), "2024-03-05 07:08:09");
}

TEST_F(DateTextTest, RejectsTextThatIsNotADateTime) {
    const char* bad[] = {
        "",
        "garbage",
        "2024-13-01 00:00:00",
        "2024-00-10 00:00:00",
        "2023-02-29 00:00:00",  // not a leap year
        "1900-02-29 00:00:00",
        "2024-04-31 00:00:00",
        "2024-01-01 24:00:00",
        "2024-01-01 10:60:00",
        "2024-1-1 0:0:0",
        "2024/01/01 00:00:00",
        "2024-01-01T00:00:00",
        "2024-01-01 00:00:00x",
        " 2024-01-01 00:00:00",
        "2024-01-01 00:00",
    };
    for (const char* text : bad) {
        // Six distinct values, so that a parser which fills in some fields before it fails is
        // caught whichever field it touched.
        DateTime out{1, 2, 3, 4, 5, 6};
        EXPECT_FALSE(eng::ParseDateText(text, out)) << "[" << text << "]";
        EXPECT_EQ(out, (DateTime{1, 2, 3, 4, 5, 6})) << "a failed parse leaves the result alone";
    }
    // A date without a time is accepted and means midnight, whereas a time without seconds is
    // refused above. The year 2000 is a leap year, being divisible by 400, while 1900 is not.
    DateTime dateOnly;
    ASSERT_TRUE(eng::ParseDateText("2000-02-29", dateOnly));
    EXPECT_EQ(dateOnly, (DateTime{2000, 2, 29, 0, 0, 0}));
}

TEST_F(DateTextTest, TodayMidnightKeepsTheDateAndDropsTheTime) {
    eng::SetClockForTests(DateTime{2024, 3, 5, 17, 45, 12});
    EXPECT_EQ(eng::NowText(), "2024-03-05 17:45:12");
    EXPECT_EQ(eng::TodayMidnightText(), "2024-03-05 00:00:00");
}

TEST_F(DateTextTest, TodayIsLaterOnlyOnAnotherCalendarDay) {
    struct Case {
        DateTime today;
        const char* saved;
        bool later;
    };
    const Case cases[] = {
        {{2024, 3, 6, 8, 0, 0}, "2024-03-05 00:00:00", true},
        {{2024, 3, 6, 0, 0, 1}, "2024-03-05 23:59:59", true},      // one second, but the next day
        {{2024, 3, 6, 23, 59, 59}, "2024-03-06 00:00:00", false},  // same day, later hour
        {{2024, 3, 6, 0, 0, 0}, "2024-03-06 23:59:59", false},     // same day, earlier hour
        {{2025, 1, 1, 0, 0, 1}, "2024-12-31 00:00:00", true},      // across the year
        {{2024, 3, 1, 9, 0, 0}, "2024-02-29 00:00:00", true},      // across a leap day's month
        {{2024, 3, 5, 9, 0, 0}, "2024-03-07 00:00:00", false},     // the clock went back
        {{2024, 3, 5, 9, 0, 0}, "2023-12-07 00:00:00", true},
    };
    for (const Case& c : cases) {
        eng::SetClockForTests(c.today);
        DateTime saved;
        ASSERT_TRUE(eng::ParseDateText(c.saved, saved)) << c.saved;
        // The answer depends on the calendar day alone: two seconds across midnight count as a
        // later day, while almost 24 hours within one day do not. A clock set back gives false.
        EXPECT_EQ(eng::IsLaterDay(eng::Now(), saved), c.later) << eng::NowText() << " vs " << c.saved;
    }
    // A first start writes today's midnight and reads it back the same day: not a new day.
    eng::SetClockForTests(DateTime{2024, 3, 5, 22, 0, 0});
    DateTime saved;
    ASSERT_TRUE(eng::ParseDateText(eng::TodayMidnightText(), saved));
    EXPECT_FALSE(eng::IsLaterDay(eng::Now(), saved));
    ASSERT_TRUE(eng::ParseDateText(eng::NowText(), saved));
    EXPECT_EQ(eng::CompareDates(eng::Now(), saved), 0);
}

TEST_F(DateTextTest, RealClockGivesTheLocalDate) {
    // The system time is read before the engine's clock, so the engine's date can be the same day
    // or the next one, but not an earlier one.
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    DateTime now;
    ASSERT_TRUE(eng::ParseDateText(eng::NowText(), now));
    // Allow for the day turning over between the two readings.
    DateTime expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0};
    // The expected date has its time at zero and the engine's does not, so this relies on
    // CompareDates looking at the date only. tm_year counts from 1900 and tm_mon from 0, hence the
    // additions above.
    int days = eng::CompareDates(now, expected);
    EXPECT_TRUE(days == 0 || days == 1) << eng::NowText();
}

}  // namespace
