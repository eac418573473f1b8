/*
 * Asks SDL_ttf for metrics at a whole size and scales them back to the fractional size asked for,
 * falling back on the estimate when there is no font or measuring a width fails.
 */
#include "engine/host/sdl/SdlTextMeasurer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/host/sdl/SdlFonts.h"

namespace eng {

namespace {
int MeasureSize(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}
}  // namespace

float SdlTextMeasurer::LineWidth(std::string_view utf8, float fontSize, bool bold) const {
    if (utf8.empty() || fontSize <= 0) return 0;
    int size = MeasureSize(fontSize);
    TTF_Font* font = m_fonts.Get(size, bold);
    int w = 0, h = 0;
    m_line.assign(utf8);  // SDL_ttf reads a terminated string: copied into room kept for it
    if (!font || TTF_SizeUTF8(font, m_line.c_str(), &w, &h) != 0)
        return m_estimate.LineWidth(utf8, fontSize, bold);
    // At 12.4 the font is measured at 12, so a width of 60 comes back as 60 * 12.4 / 12 = 62.
    return static_cast<float>(w) * fontSize / static_cast<float>(size);
}

float SdlTextMeasurer::LineHeight(float fontSize, bool bold) const {
    if (fontSize <= 0) return 0;
    int size = MeasureSize(fontSize);
    TTF_Font* font = m_fonts.Get(size, bold);
    if (!font) return m_estimate.LineHeight(fontSize, bold);
    return static_cast<float>(TTF_FontLineSkip(font)) * fontSize / static_cast<float>(size);
}

}  // namespace eng
