/*
 * Reads the clock as a DateTime and turns dates into fixed-width text and back. Now and UtcNow
 * differ only in the conversion function they hand to ClockTime, and a fixed test clock takes the
 * place of both. What FormatDateText or FormatDayText writes for a valid date with a four-digit
 * year, ParseDateText accepts.
 */
#include "engine/base/DateText.h"

#include <cstdio>
#include <ctime>

namespace eng {
namespace {

std::optional<DateTime>& TestClock() {
    static std::optional<DateTime> clock;
    return clock;
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `m` must already be 1 to 12, as it indexes the table.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Reads exactly `width` decimal digits at `pos`.
bool Digits(std::string_view text, size_t pos, size_t width, int& out) {
    if (pos + width > text.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // Written only once all the digits have passed, so a failed read leaves `out` as it was.
    out = v;
    return true;
}

}  // namespace

namespace {

// The clock's time broken down by `breakDown` (local time or UTC), or the test clock.
DateTime ClockTime(std::tm* (*breakDown)(const std::time_t*, std::tm*)) {
    if (const std::optional<DateTime>& fixed = TestClock()) return *fixed;
    std::time_t t = std::time(nullptr);
    std::tm when{};
    breakDown(&t, &when);
    // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2. A leap
    // second (60) is held at 59, the highest ParseDateText takes.
    return {when.tm_year + 1900, when.tm_mon + 1, when.tm_mday,
            when.tm_hour,        when.tm_min,     when.tm_sec > 59 ? 59 : when.tm_sec};
}

}  // namespace

DateTime Now() {
    return ClockTime(localtime_r);
}

DateTime UtcNow() {
    return ClockTime(gmtime_r);
}

std::string FormatDayText(const DateTime& when) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", when.year, when.month, when.day);
    return buf;
}

std::string NowText() {
    return FormatDateText(Now());
}

std::string TodayMidnightText() {
    return FormatDateText(Now().Midnight());
}

std::string FormatDateText(const DateTime& when) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", when.year, when.month, when.day,
                  when.hour, when.minute, when.second);
    return buf;
}

bool ParseDateText(std::string_view text, DateTime& out) {
    DateTime d;
    // The length is settled first, so the fixed positions read below all lie inside the text.
    if (text.size() != 10 && text.size() != 19) return false;
    if (!Digits(text, 0, 4, d.year) || text[4] != '-' || !Digits(text, 5, 2, d.month) || text[7] != '-' ||
        !Digits(text, 8, 2, d.day))
        return false;
    if (text.size() == 19) {
        if (text[10] != ' ' || !Digits(text, 11, 2, d.hour) || text[13] != ':' ||
            !Digits(text, 14, 2, d.minute) || text[16] != ':' || !Digits(text, 17, 2, d.second))
            return false;
    }
    // The month is checked before DaysInMonth looks it up; 2023-02-29 stops here, while 2024-02-29
    // passes.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return false;
    if (d.hour > 23 || d.minute > 59 || d.second > 59) return false;
    out = d;
    return true;
}

int CompareDates(const DateTime& a, const DateTime& b) {
    if (a.year != b.year) return a.year < b.year ? -1 : 1;
    if (a.month != b.month) return a.month < b.month ? -1 : 1;
    if (a.day != b.day) return a.day < b.day ? -1 : 1;
    return 0;
}

void SetClockForTests(std::optional<DateTime> fixed) {
    TestClock() = fixed;
}

}  // namespace eng
