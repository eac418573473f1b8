/*
 * Splits text into lines and measures them through the virtual LineWidth and LineHeight. Lines
 * cuts the text at newlines, breaks each paragraph into units and fills lines greedily with them.
 * Measure uses the same lines when wrapping and walks the paragraphs in place otherwise. Current
 * gives the installed measurer, or a shared estimate while none is set.
 */
#include "engine/ui/TextMeasurer.h"

#include <algorithm>
#include <string_view>

#include "engine/ui/HeadlessTextMeasurer.h"
#include "engine/ui/Utf8.h"

namespace eng {

namespace {

const TextMeasurer* g_current = nullptr;

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

// Punctuation that may not begin a line: it hangs at the end of the line before.
bool IsClosing(char32_t c) {
    constexpr std::u32string_view kClosing = U"，。！？；：、）」』》〉】…”’";
    return kClosing.find(c) != std::u32string_view::npos;
}

struct Unit {
    enum Kind { Space, Word, Wide } kind;
    std::string text;
    bool closing = false;
};

// A paragraph as break units: each wide character alone, runs of other characters as words,
// runs of spaces as separators.
std::vector<Unit> Units(std::string_view paragraph) {
    std::vector<Unit> out;
    for (size_t i = 0; i < paragraph.size();) {
        size_t start = i;
        char32_t c = utf8::Next(paragraph, i);
        std::string piece(paragraph.substr(start, i - start));
        // Closing punctuation counts as Wide even where IsWide says otherwise, so it stays a unit
        // of its own and its `closing` flag is not lost inside a word.
        Unit::Kind kind = IsSpace(c)                          ? Unit::Space
                          : (utf8::IsWide(c) || IsClosing(c)) ? Unit::Wide
                                                              : Unit::Word;
        // "ab  cd" becomes the word "ab", one space unit of two spaces and the word "cd"; wide
        // characters are never joined.
        if (kind != Unit::Wide && !out.empty() && out.back().kind == kind)
            out.back().text += piece;
        else
            out.push_back({kind, std::move(piece), IsClosing(c)});
    }
    return out;
}

}  // namespace

const TextMeasurer& TextMeasurer::Current() {
    static const HeadlessTextMeasurer estimate;
    return g_current ? *g_current : estimate;
}

void TextMeasurer::SetCurrent(const TextMeasurer* measurer) {
    g_current = measurer;
}

std::vector<std::string> TextMeasurer::Lines(std::string_view text, float fontSize, bool bold,
                                             float maxWidth) const {
    std::vector<std::string> lines;
    Lines(text, fontSize, bold, maxWidth, lines);
    return lines;
}

void TextMeasurer::Lines(std::string_view text, float fontSize, bool bold, float maxWidth,
                         std::vector<std::string>& out) const {
    // Each line is written over a string already in `out` where there is one, keeping its room.
    size_t count = 0;
    // Overwrites the strings of `out` in order and appends once they run out, so `text` must not
    // view into those strings.
    struct Writer {
        std::vector<std::string>& out;
        size_t& count;
        void push_back(std::string_view line) {
            if (count < out.size())
                out[count].assign(line);
            else
                out.emplace_back(line);
            ++count;
        }
    } lines{out, count};
    // Empty text has no lines at all, while "\n" has two empty ones.
    if (text.empty()) {
        out.clear();
        return;
    }
    size_t from = 0;
    while (true) {
        size_t nl = text.find('\n', from);
        std::string_view paragraph =
            text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        // Drops the carriage return of a "\r\n" ending, so that it is neither measured nor drawn.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (maxWidth <= 0) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            std::string gap;  // spaces waiting between the line and the next word
            bool first = true;
            auto fits = [&](const std::string& s) { return LineWidth(s, fontSize, bold) <= maxWidth; };
            auto place = [&](const std::string& unit) {
                // Starts a line with `unit`, cutting it where it is wider than a whole line.
                std::string piece;
                for (size_t i = 0; i < unit.size();) {
                    size_t start = i;
                    utf8::Next(unit, i);
                    std::string next = piece + unit.substr(start, i - start);
                    // A piece takes at least one character even when that alone is too wide, so
                    // the loop always advances. With characters 10 wide and a limit of 35,
                    // "abcdefgh" emits "abc" and "def".
                    if (!piece.empty() && !fits(next)) {
                        lines.push_back(piece);
                        piece = unit.substr(start, i - start);
                    } else {
                        piece = std::move(next);
                    }
                }
                // The remainder, "gh" in that case, is kept open so that later units can join it.
                line = std::move(piece);
            };
            for (const Unit& u : Units(paragraph)) {
                if (u.kind == Unit::Space) {
                    if (line.empty() && first)
                        line = u.text;  // indentation at the start of a paragraph stays
                    else if (!line.empty())
                        gap += u.text;
                    continue;
                }
                if (line.empty()) {
                    place(u.text);
                } else if (u.closing || fits(line + gap + u.text)) {
                    line += gap + u.text;
                } else {
                    // The waiting gap is not written, so spaces at a break vanish. With characters
                    // 10 wide and a limit of 50, "abc de fg" gives "abc" and "de fg".
                    lines.push_back(line);
                    first = false;
                    place(u.text);
                }
                gap.clear();
            }
            // Runs for an empty paragraph too, which keeps blank lines. Spaces still waiting in
            // `gap` at the end are dropped.
            lines.push_back(line);
        }
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    // Removes strings left from a longer earlier result: 5 held and 3 written leaves 3.
    out.resize(count);
}

Vec2 TextMeasurer::Measure(std::string_view text, float fontSize, bool bold, float maxWidth) const {
    float width = 0;
    size_t count = 0;
    if (maxWidth <= 0) {
        // Unwrapped, the lines are the paragraphs: measured where they lie, nothing copied.
        for (size_t from = 0; !text.empty();) {
            // Splits just as Lines does, including the "\r" and a last empty line, so both agree
            // on the count.
            size_t nl = text.find('\n', from);
            std::string_view line =
                text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            width = std::max(width, LineWidth(line, fontSize, bold));
            ++count;
            if (nl == std::string_view::npos) break;
            from = nl + 1;
        }
    } else {
        std::vector<std::string> lines = Lines(text, fontSize, bold, maxWidth);
        // Measured again and not taken as maxWidth, since lines are usually shorter and can be
        // wider when punctuation hangs.
        for (const std::string& l : lines)
            width = std::max(width, LineWidth(l, fontSize, bold));
        count = lines.size();
    }
    return {width, static_cast<float>(count) * LineHeight(fontSize, bold)};
}

}  // namespace eng
