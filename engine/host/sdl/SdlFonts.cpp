/*
 * Opens the font file once per size and weight and keeps the handles in m_fonts, a cache that
 * drops its least recently used entry when full. The constructor opens the body size as a test,
 * and only its success sets m_available, without which Get returns null. m_uses is a running
 * counter that stamps an entry at each use, so the smallest stamp marks the oldest.
 */
#include "engine/host/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/host/sdl/FontLocator.h"

namespace eng {
namespace {
constexpr int kBodySize = 28;  // the body text size, opened first
}  // namespace

SdlFonts::SdlFonts(std::string path) : m_path(path.empty() ? LocateFont() : std::move(path)) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("cannot start SDL_ttf, text is drawn as boxes: ") + TTF_GetError());
        return;
    }
    m_ttfReady = true;
    if (m_path.empty()) {
        Log::Error("no CJK font found (WenQuanYi Micro Hei, or the SC_FONT setting); text is drawn as boxes");
        return;
    }
    // Open the body text size now, so that a missing or broken file is reported here, once.
    TTF_Font* probe = Open(kBodySize, false);
    if (!probe) {
        Log::Error("cannot read the font " + m_path + ", text is drawn as boxes: " + TTF_GetError());
        return;
    }
    m_fonts[{kBodySize, false}] = {probe, 0};
    m_available = true;
}

TTF_Font* SdlFonts::Open(int pixelSize, bool bold) const {
    TTF_Font* font = TTF_OpenFontIndex(m_path.c_str(), pixelSize, 0);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
}

SdlFonts::~SdlFonts() {
    // Fonts have to be closed before TTF_Quit shuts down the library they belong to.
    for (auto& [key, entry] : m_fonts)
        if (entry.font) TTF_CloseFont(entry.font);
    m_fonts.clear();
    if (m_ttfReady) TTF_Quit();
}

bool SdlFonts::HasGlyph(char32_t c) {
    TTF_Font* font = Get(kBodySize, false);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) != 0;
}

TTF_Font* SdlFonts::Get(int pixelSize, bool bold) {
    if (!m_available) return nullptr;
    // Clamping comes before the key is made, so sizes 600 and 900 share the entry for 512.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        it->second.lastUse = ++m_uses;
        return it->second.font;
    }
    // Room is made before the insert, so the map stays within kMaxOpen; the handle closed may be
    // one an earlier call returned.
    if (m_fonts.size() >= kMaxOpen) {
        auto oldest = std::min_element(m_fonts.begin(), m_fonts.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        if (oldest->second.font) TTF_CloseFont(oldest->second.font);
        m_fonts.erase(oldest);
    }
    TTF_Font* font = Open(pixelSize, bold);
    if (!font)
        Log::Error("cannot open the font " + m_path + " at size " + std::to_string(pixelSize) + ": " +
                   TTF_GetError());
    // A null from a failed open is stored as well, so the error is not logged again at each draw
    // in that size.
    m_fonts[key] = {font, ++m_uses};
    return font;
}

}  // namespace eng
