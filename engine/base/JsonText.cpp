#include "engine/base/JsonText.h"

#include <cstdio>
#include <limits>

namespace eng {

std::string JsonText::Refusal(std::string_view text) {
    if (text.size() > kMaxBytes)
        return "the text is " + std::to_string(text.size()) + " bytes, more than the " +
               std::to_string(kMaxBytes) + " a JSON text of the game may hold";
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The JSON reader takes a NUL for the end of the text and would ignore what follows it; no
        // JSON text holds one (inside a string it is written \u0000).
        if (c == '\0') return Position(text, i) + ": a NUL byte";
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return Position(text, i) + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return "";
}

std::string JsonText::Position(std::string_view text, size_t byteOffset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byteOffset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // a character starts here (UTF-8 continuation bytes do not count)
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string JsonText::Reason(std::string_view what) {
    // "[json.exception.parse_error.101] parse error at line 2, column 24: <reason>"
    if (what.starts_with("[json.exception")) {
        // Each prefix is cut only when its separator is found, so a message in another form comes
        // back whole.
        size_t close = what.find("] ");
        if (close != std::string_view::npos) what = what.substr(close + 2);
    }
    if (what.starts_with("parse error")) {
        size_t colon = what.find(": ");
        if (colon != std::string_view::npos) what = what.substr(colon + 2);
    }
    return std::string(what);
}

std::string JsonText::OutOfRange(long long lo, long long hi) {
    return "out of range (from " + std::to_string(lo) + " to " + std::to_string(hi) + ")";
}

bool JsonText::FitsFloat(double v) {
    // NaN fails both comparisons and infinities fail one, so neither fits. 1e39 is refused as
    // well, though it is an ordinary double.
    return v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max();
}

std::string JsonText::OutOfFloatRange() {
    char text[64];
    // %g keeps six significant digits, so the limits read as -3.40282e+38 and 3.40282e+38.
    std::snprintf(text, sizeof text, "out of range (from %g to %g)", -std::numeric_limits<float>::max(),
                  static_cast<double>(std::numeric_limits<float>::max()));
    return text;
}

}  // namespace eng
