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
    out = v;
    return true;
}

}  // namespace

DateTime Now() {
    if (const std::optional<DateTime>& fixed = TestClock()) return *fixed;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

DateTime UtcNow() {
    if (const std::optional<DateTime>& fixed = TestClock()) return *fixed;
    std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
            utc.tm_hour,        utc.tm_min,     utc.tm_sec > 59 ? 59 : utc.tm_sec};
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
    if (text.size() != 10 && text.size() != 19) return false;
    if (!Digits(text, 0, 4, d.year) || text[4] != '-' || !Digits(text, 5, 2, d.month) || text[7] != '-' ||
        !Digits(text, 8, 2, d.day))
        return false;
    if (text.size() == 19) {
        if (text[10] != ' ' || !Digits(text, 11, 2, d.hour) || text[13] != ':' ||
            !Digits(text, 14, 2, d.minute) || text[16] != ':' || !Digits(text, 17, 2, d.second))
            return false;
    }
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
