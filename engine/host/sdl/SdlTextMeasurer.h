#pragma once
#include <string>

#include "engine/ui/HeadlessTextMeasurer.h"
#include "engine/ui/TextMeasurer.h"

namespace eng {

class SdlFonts;

// Text metrics from the real font, so that a label's preferred size and its line breaks match what
// is drawn. Widths are measured at the font size rounded to whole units and scaled to the exact size.
// Without a font it gives the headless estimate (the boxes drawn then follow it).
class SdlTextMeasurer : public TextMeasurer {
public:
    explicit SdlTextMeasurer(SdlFonts& fonts) : m_fonts(fonts) { m_line.reserve(256); }

    float LineWidth(std::string_view utf8, float fontSize, bool bold) const override;
    float LineHeight(float fontSize, bool bold) const override;

private:
    SdlFonts& m_fonts;
    HeadlessTextMeasurer m_estimate;
    mutable std::string m_line;  // the line measured, terminated for SDL_ttf
};

}  // namespace eng
