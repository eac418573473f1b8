#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

// The game's number formats.
// General format: integers in plain decimal; reals with at most 7 significant digits (15 for
// double precision), no trailing zeros, no thousands separators.
std::string FormatGeneral(float v);
std::string FormatGeneral(double v);
std::string FormatGeneral(int64_t v);
inline std::string FormatGeneral(int v) {
    return FormatGeneral(static_cast<int64_t>(v));
}
// Fixed format with the given number of decimals ("0.0" is 1, "0.00" is 2), rounding half away from zero.
std::string FormatFixed(double v, int decimals);

// The first line of `text`, cut to at most `maxBytes` bytes (between characters) with "..." when it
// was longer: for error details in log lines.
std::string ShortText(std::string_view text, size_t maxBytes = 80);

namespace detail {
inline std::string ToText(const std::string& s) {
    return s;
}
inline std::string ToText(std::string_view s) {
    return std::string(s);
}
inline std::string ToText(const char* s) {
    return s;
}
inline std::string ToText(float v) {
    return FormatGeneral(v);
}
inline std::string ToText(double v) {
    return FormatGeneral(v);
}
inline std::string ToText(bool v) {
    return v ? "True" : "False";
}
template <class T>
requires std::is_integral_v<T> std::string ToText(T v) {
    return FormatGeneral(static_cast<int64_t>(v));
}
std::string Substitute(std::string_view pattern, const std::string* args, size_t count);
}  // namespace detail

// Fills "{0}", "{1}", ... in `pattern` with the arguments in the general format. The texts of the
// arguments stay on the stack: a short result (a number, "12/30") costs no allocation.
template <class... A>
std::string FormatText(std::string_view pattern, const A&... args) {
    const std::string texts[sizeof...(A) + 1] = {detail::ToText(args)..., std::string()};
    return detail::Substitute(pattern, texts, sizeof...(A));
}

}  // namespace eng
