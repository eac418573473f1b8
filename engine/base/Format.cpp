/*
 * Turns numbers into display text, fills numbered placeholders and shortens long text. The float
 * and double forms of FormatGeneral share General and differ in the digits they ask for, few
 * enough to hide binary noise: 0.1f shows as 0.1.
 */
#include "engine/base/Format.h"

#include <cmath>
#include <cstdio>

namespace eng {
namespace {

// printf's %g, then trims the exponent's leading zeros so 1e+07 reads as 1E+07.
std::string General(double v, int digits) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero too, which %g would print as -0.
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    std::string s = buf;
    size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
        char sign = exponent[0];
        std::string num = exponent.substr(1);
        // %g writes at least two exponent digits, and two are kept, so 07 stays as it is.
        while (num.size() > 2 && num[0] == '0')
            num.erase(0, 1);
        s = mantissa + "E" + sign + num;
    }
    return s;
}

}  // namespace

std::string FormatGeneral(float v) {
    return General(static_cast<double>(v), 7);
}
std::string FormatGeneral(double v) {
    return General(v, 15);
}
std::string FormatGeneral(int64_t v) {
    return std::to_string(v);
}

std::string FormatFixed(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    // Round half away from zero on the decimal value, with a small nudge for binary representation.
    double scaled = v * scale;
    // 1.005 at two decimals scales to just under 100.5; the nudge lifts it over, giving 101 and
    // then 1.01.
    double rounded = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded / scale);
    std::string s = buf;
    // -0.001 at two decimals would otherwise read -0.00.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

namespace detail {

std::string Substitute(std::string_view pattern, const std::string* args, size_t count) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view inner = pattern.substr(i + 1, close - i - 1);
                bool digits = inner.find_first_not_of("0123456789") == std::string_view::npos;
                if (digits) {
                    size_t index = std::stoul(std::string(inner));
                    // An index past the arguments drops the placeholder, while {} or {name} stays
                    // as written. Inserted text is not scanned again.
                    if (index < count) out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace detail
std::string ShortText(std::string_view text, size_t maxBytes) {
    text = text.substr(0, text.find('\n'));
    if (text.size() <= maxBytes) return std::string(text);
    size_t cut = maxBytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character: with a two-byte character at bytes 1
    // and 2, a limit of 2 moves the cut back to 1. The dots come on top of maxBytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a character
    return std::string(text.substr(0, cut)) + "...";
}

}  // namespace eng
