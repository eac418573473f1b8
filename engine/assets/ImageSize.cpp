/*
 * Finds an image's native size from the start of its file, without decoding the picture.
 * ReadImageFileSize chooses by extension: a PNG gives its size at fixed places in its header,
 * while an SVG is parsed as text. For an SVG, RootElement finds the start tag, ReadAttributes
 * collects its attributes, and ReadSvgSize works out the size from width, height and viewBox. The
 * small parsers share one habit: they move a position through a string view and return false when
 * the text runs out or doesn't fit.
 */
#include "engine/assets/ImageSize.h"

#include "engine/base/CharConv.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

namespace eng {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// May return s.size(), so callers check the position before they index with it.
size_t SkipSpace(std::string_view s, size_t pos) {
    while (pos < s.size() && IsSpace(s[pos]))
        ++pos;
    return pos;
}

// Finds the root element's start tag, skipping the XML declaration, comments and a doctype.
// Returns the position just after "<name" and sets `name`, or npos.
size_t RootElement(std::string_view text, std::string_view& name) {
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        std::string_view rest = text.substr(pos);
        // The order of these tests matters: a comment also begins like a doctype, and taken as one
        // it would end at the first '>' inside it.
        if (rest.starts_with("<?")) {
            size_t end = text.find("?>", pos);
            if (end == std::string_view::npos) return end;
            pos = end + 2;
        } else if (rest.starts_with("<!--")) {
            size_t end = text.find("-->", pos);
            if (end == std::string_view::npos) return end;
            pos = end + 3;
        } else if (rest.starts_with("<!")) {
            // A doctype may hold declarations in square brackets, each with its own '>'. When a
            // bracket opens before the first '>', the end is therefore looked for at the closing
            // bracket.
            size_t bracket = text.find('[', pos), close = text.find('>', pos);
            if (bracket != std::string_view::npos && bracket < close) close = text.find("]>", bracket);
            if (close == std::string_view::npos) return close;
            pos = close + 1;
        } else {
            size_t end = pos + 1;
            while (end < text.size() && !IsSpace(text[end]) && text[end] != '>' && text[end] != '/')
                ++end;
            name = text.substr(pos + 1, end - pos - 1);
            return end;
        }
    }
    return pos;
}

// Reads the attributes of a start tag from `pos` up to its closing '>'.
bool ReadAttributes(std::string_view text, size_t pos, std::map<std::string, std::string, std::less<>>& out) {
    while (true) {
        pos = SkipSpace(text, pos);
        // Running out of text is a failure, which is also how a tag cut off at the end of a piece
        // is told from a complete one.
        if (pos >= text.size()) return false;
        if (text[pos] == '>' || text[pos] == '/') return true;
        size_t nameEnd = pos;
        while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '=' &&
               text[nameEnd] != '>')
            ++nameEnd;
        std::string name(text.substr(pos, nameEnd - pos));
        pos = SkipSpace(text, nameEnd);
        if (pos >= text.size() || text[pos] != '=') return false;
        pos = SkipSpace(text, pos + 1);
        if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) return false;
        char quote = text[pos];
        // The value runs to the same kind of quote that opened it, so a '>', a '/' or the other
        // quote inside it doesn't end the tag.
        size_t valueEnd = text.find(quote, pos + 1);
        if (valueEnd == std::string_view::npos) return false;
        // Values are kept as written, with no entities replaced; a repeated name keeps its last
        // value.
        out[name] = std::string(text.substr(pos + 1, valueEnd - pos - 1));
        pos = valueEnd + 1;
    }
}

// Leaves `pos` just after the number, where ReadLength goes on to the unit and ReadViewBox to the
// separator. After a failure `pos` may already have moved, so callers give up.
bool ReadNumber(std::string_view s, size_t& pos, float& value) {
    pos = SkipSpace(s, pos);
    if (pos < s.size() && s[pos] == '+') ++pos;
    auto [end, ec] = FromChars(s.data() + pos, s.data() + s.size(), value);
    // Infinity and not-a-number are refused here, so they can't reach the size arithmetic.
    if (ec != std::errc() || !std::isfinite(value)) return false;
    pos = static_cast<size_t>(end - s.data());
    return true;
}

// An absolute length in canvas units, or false for a missing, relative or unreadable one.
bool ReadLength(std::string_view s, float& value) {
    size_t pos = 0;
    float number = 0;
    if (!ReadNumber(s, pos, number)) return false;
    std::string_view unit = s.substr(pos);
    while (!unit.empty() && IsSpace(unit.back()))
        unit.remove_suffix(1);
    // Absolute units at 96 to the inch: "72pt" and "25.4mm" both give 96, and a bare number is
    // taken as it is. A unit such as "%" or "em" isn't in the table, which makes the length count
    // as absent.
    static const std::map<std::string_view, float> kUnits = {
        {"", 1.0f},    {"px", 1.0f},          {"pt", 96.0f / 72.0f},
        {"pc", 16.0f}, {"mm", 96.0f / 25.4f}, {"cm", 96.0f / 2.54f},
        {"in", 96.0f}};
    auto it = kUnits.find(unit);
    if (it == kUnits.end()) return false;
    value = number * it->second;
    return value > 0;
}

bool ReadViewBox(std::string_view s, float& width, float& height) {
    float v[4];
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        // Numbers may be parted by white space, one comma or both. "0 0 100 50" gives 100 by 50;
        // the first two numbers, the origin, must be readable but are not used.
        if (i > 0) {
            pos = SkipSpace(s, pos);
            if (pos < s.size() && s[pos] == ',') ++pos;
        }
        if (!ReadNumber(s, pos, v[i])) return false;
    }
    width = v[2];
    height = v[3];
    // ReadSvgSize divides by either side, so both must be above zero.
    return width > 0 && height > 0;
}

}  // namespace

bool ReadSvgSize(std::string_view text, ImageSize& size, std::string& error) {
    std::string_view name;
    size_t pos = RootElement(text, name);
    if (pos == std::string_view::npos || name.empty()) {
        error = "no <svg> element";
        return false;
    }
    // A namespace prefix is accepted, as in "svg:svg".
    if (name != "svg" && !name.ends_with(":svg")) {
        error = "the root element is <" + std::string(name) + ">, not <svg>";
        return false;
    }
    std::map<std::string, std::string, std::less<>> attributes;
    if (!ReadAttributes(text, pos, attributes)) {
        error = "the <svg> start tag is not well formed";
        return false;
    }
    auto attribute = [&](const char* key) {
        auto it = attributes.find(key);
        // A missing attribute becomes an empty view, which ReadLength and ReadViewBox refuse, so
        // absent and unreadable are handled alike.
        return it == attributes.end() ? std::string_view() : std::string_view(it->second);
    };
    float width = 0, height = 0, boxWidth = 0, boxHeight = 0;
    bool hasWidth = ReadLength(attribute("width"), width);
    bool hasHeight = ReadLength(attribute("height"), height);
    bool hasBox = ReadViewBox(attribute("viewBox"), boxWidth, boxHeight);
    // Two usable lengths win over the viewBox, even if its proportions differ. With only one, the
    // viewBox gives the other: for a box of 100 by 50, a width of 200 gives a height of 100, and a
    // height of 100 gives a width of 200.
    if (hasWidth && hasHeight) {
        size = {width, height};
    } else if (hasBox && hasWidth) {
        size = {width, width * boxHeight / boxWidth};
    } else if (hasBox && hasHeight) {
        size = {height * boxWidth / boxHeight, height};
    } else if (hasBox) {
        size = {boxWidth, boxHeight};
    } else {
        error = "the <svg> element has no width and height nor a viewBox";
        return false;
    }
    return true;
}

bool ReadPngSize(std::string_view bytes, ImageSize& size, std::string& error) {
    static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
    // The first 24 bytes are enough: the signature, the first chunk's length and its type, then
    // width at 16 and height at 20. The length test comes first because the later reads rely on
    // it.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") {
        error = "not a PNG file";
        return false;
    }
    // Big-endian: the bytes 0, 0, 1, 0 give 256. The cast to uint8_t matters where char is signed,
    // as a byte of 128 or more would otherwise spread its sign over the higher bits.
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0) {
        error = "the PNG header gives an empty size";
        return false;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

bool ReadImageFileSize(const std::string& path, ImageSize& size, std::string& error) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    if (ext == ".png") {
        char header[24] = {};
        in.read(header, sizeof header);
        // A file shorter than the header passes only the bytes that came, and ReadPngSize turns it
        // down by their count.
        return ReadPngSize(std::string_view(header, static_cast<size_t>(in.gcount())), size, error);
    }
    if (ext == ".svg") {
        // The size is in the root's start tag, near the top: the file is read a piece at a time
        // until it can be read from what has come (or the file ends), not whole.
        constexpr size_t kPiece = 4096;
        std::string text;
        while (true) {
            size_t had = text.size();
            text.resize(had + kPiece);
            in.read(text.data() + had, static_cast<std::streamsize>(kPiece));
            text.resize(had + static_cast<size_t>(in.gcount()));
            // A read that came short means the whole file is in `text`, so this answer and its
            // error are final. A file of exactly 4096 bytes gets here on the second round, which
            // reads nothing.
            if (!in) return ReadSvgSize(text, size, error);
            std::string partError;
            // A failure here may only mean that the tag isn't complete yet, so its message is
            // dropped and another piece is read. Each round parses again from the beginning of the
            // text.
            if (ReadSvgSize(text, size, partError)) return true;
        }
    }
    error = "not an .svg or .png file";
    return false;
}

}  // namespace eng
