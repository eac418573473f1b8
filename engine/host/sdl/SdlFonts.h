#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace eng {

// The game's CJK font opened through SDL_ttf, once per pixel size and weight (bold is drawn by
// SDL_ttf's emboldening); the sizes used least recently are closed when many are open. A missing or
// unreadable font is reported once; callers then get null and draw their placeholder.
class SdlFonts {
public:
    static constexpr int kMaxPixelSize = 512;
    static constexpr size_t kMaxOpen = 48;

    // `path` empty: the font is located as the game always does (SC_FONT, the game's own font).
    explicit SdlFonts(std::string path = "");
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // The font at a pixel size (clamped to 1..kMaxPixelSize), or null when there is no font. Valid
    // until the next call: use it at once.
    TTF_Font* Get(int pixelSize, bool bold);
    bool Available() const { return m_available; }
    // Whether the font draws the character, rather than its box for a missing one.
    bool HasGlyph(char32_t c);
    const std::string& Path() const { return m_path; }

private:
    TTF_Font* Open(int pixelSize, bool bold) const;

    std::string m_path;
    bool m_available = false;
    bool m_ttfReady = false;
    struct Entry {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    std::map<std::pair<int, bool>, Entry> m_fonts;
    uint64_t m_uses = 0;
};

}  // namespace eng
