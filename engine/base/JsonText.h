#pragma once
// Included only by the sources that read JSON text: it carries the JSON library, which stays out of
// the headers most files include.
#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

// The one way the game turns JSON text into values. A text nested too deeply or too long for any
// file of the game is refused before it is parsed (copying or printing a value recurses once per
// level, so a hostile nesting would run out of stack), and every fault of the JSON reader comes
// back as a message instead of an exception.
class JsonText {
public:
    JsonText() = delete;

    static constexpr int kMaxDepth = 64;                  // arrays and objects inside one another
    static constexpr size_t kMaxBytes = size_t{1} << 20;  // a stored text, one line (files: TextFile)

    // Why `text` is not even parsed ("line 3, column 7: nested deeper than 64 levels", a NUL byte
    // anywhere, more than kMaxBytes), or "" when it may be. Strings are skipped, so brackets inside
    // them do not count.
    static std::string Refusal(std::string_view text);

    // Parses `text` into `out` and returns true; otherwise leaves in `fault` what is wrong and
    // where ("line 2, column 24: syntax error while parsing object key ...") and returns false.
    // Never throws. Works for nlohmann::json and nlohmann::ordered_json.
    template <class Json>
    static bool Parse(std::string_view text, Json& out, std::string& fault);

    // "line 3, column 7" of a byte offset into `text` (lines and columns from 1, columns counted
    // in characters).
    static std::string Position(std::string_view text, size_t byteOffset);
    // The reader's message without its "[json.exception.parse_error.101] parse error at ...: ".
    static std::string Reason(std::string_view what);

    // The integer held by `v` (a whole real number such as 3.0 counts when `wholeReals`), checked
    // against [lo, hi]; `out` is set only when it is Ok.
    enum class Integer { Ok, NotInteger, OutOfRange };
    template <class Json>
    static Integer ReadInteger(const Json& v, long long lo, long long hi, bool wholeReals, long long& out);
    // The end of an out-of-range message: "out of range (from 0 to 10000)".
    static std::string OutOfRange(long long lo, long long hi);

    // Whether a real number of the text can be held by a float (one beyond would become infinite,
    // and an infinite value is written back as null); the message for one that cannot.
    static bool FitsFloat(double v);
    static std::string OutOfFloatRange();
};

template <class Json>
bool JsonText::Parse(std::string_view text, Json& out, std::string& fault) {
    fault = Refusal(text);
    if (!fault.empty()) return false;
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const typename Json::parse_error& e) {
        fault = Position(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + Reason(e.what());
    } catch (const typename Json::exception& e) {
        // A number beyond the range of a double ("number overflow parsing '1e400'") and the like.
        fault = Reason(e.what());
    }
    out = Json();
    return false;
}

template <class Json>
JsonText::Integer JsonText::ReadInteger(const Json& v, long long lo, long long hi, bool wholeReals,
                                        long long& out) {
    long long n = 0;
    if (v.is_number_unsigned()) {
        auto u = v.template get<unsigned long long>();
        if (hi < 0 || u > static_cast<unsigned long long>(hi)) return Integer::OutOfRange;
        n = static_cast<long long>(u);
    } else if (v.is_number_integer()) {
        n = v.template get<long long>();
    } else if (wholeReals && v.is_number_float()) {
        double d = v.template get<double>();
        if (d != std::floor(d)) return Integer::NotInteger;
        // Compared as reals first: converting a real beyond the range of long long is undefined.
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi) || d < -0x1p63 || d >= 0x1p63)
            return Integer::OutOfRange;
        n = static_cast<long long>(d);
    } else {
        return Integer::NotInteger;
    }
    if (n < lo || n > hi) return Integer::OutOfRange;
    out = n;
    return Integer::Ok;
}

}  // namespace eng
