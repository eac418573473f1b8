#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A local calendar date and time of day, as the game writes it: "YYYY-MM-DD HH:MM:SS".
struct DateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59

    // The same day at 00:00:00.
    DateTime Midnight() const { return {year, month, day, 0, 0, 0}; }
    bool operator==(const DateTime&) const = default;
};

// The current local date and time (or the test clock when one is set).
DateTime Now();
// The current date and time in UTC (or the test clock when one is set): the same day for every
// copy of the game, wherever it runs.
DateTime UtcNow();
// "YYYY-MM-DD" of a date.
std::string FormatDayText(const DateTime& when);
// "YYYY-MM-DD HH:MM:SS" of the current local time.
std::string NowText();
// Today's date with the time of day set to zero, "YYYY-MM-DD 00:00:00".
std::string TodayMidnightText();

// "YYYY-MM-DD HH:MM:SS", zero-padded.
std::string FormatDateText(const DateTime& when);
// Reads "YYYY-MM-DD HH:MM:SS" (or a bare "YYYY-MM-DD", taken as midnight). Returns false and leaves
// `out` alone when the text is not exactly that form or names a day that does not exist.
bool ParseDateText(std::string_view text, DateTime& out);

// Compares the calendar dates only (the time of day is ignored): negative when `a` is an earlier
// day than `b`, zero on the same day, positive when `a` is a later day.
int CompareDates(const DateTime& a, const DateTime& b);
// True when `a` falls on a later calendar day than `b` (any time of day).
inline bool IsLaterDay(const DateTime& a, const DateTime& b) {
    return CompareDates(a, b) > 0;
}

// Makes Now() answer `fixed` until called again with std::nullopt, so a test can pretend today is
// a given date. The fixed clock does not advance.
void SetClockForTests(std::optional<DateTime> fixed);

}  // namespace eng
