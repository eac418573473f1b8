#include "engine/base/CharConv.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace eng {
namespace {

bool StartsWithWord(const char* p, const char* last, const char* word) {
    size_t n = std::strlen(word);
    if (static_cast<size_t>(last - p) < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of the longest prefix of [p, last) that is a number in the general format; `p` itself
// when there is none.
const char* NumberEnd(const char* p, const char* last) {
    const char* start = p;
    if (p < last && *p == '-') ++p;
    if (StartsWithWord(p, last, "infinity")) return p + 8;
    if (StartsWithWord(p, last, "inf")) return p + 3;
    if (StartsWithWord(p, last, "nan")) {
        p += 3;
        // "nan(chars)", where the chars are letters, digits and underscores.
        if (p < last && *p == '(') {
            const char* q = p + 1;
            while (q < last &&
                   (IsDigit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_'))
                ++q;
            if (q < last && *q == ')') return q + 1;
        }
        return p;
    }
    int digits = 0;
    while (p < last && IsDigit(*p)) {
        ++p;
        ++digits;
    }
    if (p < last && *p == '.') {
        ++p;
        while (p < last && IsDigit(*p)) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0) return start;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        if (q < last && IsDigit(*q)) {
            while (q < last && IsDigit(*q))
                ++q;
            p = q;
        }
    }
    return p;
}

}  // namespace

namespace detail {

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    const char* end = NumberEnd(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    float parsed = std::strtof(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    // strtof reports both overflow and underflow; a result that still holds a value (a subnormal)
    // is kept, as the standard form keeps it.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

std::to_chars_result FloatToChars(char* first, char* last, float value) {
    char text[64];
    if (std::isnan(value)) {
        std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
    } else {
        // The fewest significant digits that read back as the same float; nine always do.
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
            if (std::strtof(text, nullptr) == value) break;
        }
    }
    size_t n = std::strlen(text);
    if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::copy_n(text, n, first);  // to_chars writes no terminating zero
    return {first + n, std::errc()};
}

}  // namespace detail

#ifdef __EMSCRIPTEN__
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return detail::FloatFromChars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return detail::FloatToChars(first, last, value);
}
#else
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
#endif

}  // namespace eng
