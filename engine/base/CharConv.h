#pragma once
#include <charconv>

namespace eng {

// std::from_chars and std::to_chars for floats. The web build's standard library has them for
// integers only; there these forms stand in, and everywhere else they are the standard ones.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
// The shortest text that reads back as `value` exactly (the notation may differ from the standard
// form's on the web: "1e+02" for 100).
std::to_chars_result ToChars(char* first, char* last, float value);

namespace detail {
// The stand-ins, built everywhere so that they are checked against the standard forms: the same
// syntax (no leading space or '+', "inf", "infinity", "nan", "nan(...)" in any case, no hex),
// `value` left alone on an error, out of range for a number too large or too small for a float.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
}  // namespace detail

}  // namespace eng
