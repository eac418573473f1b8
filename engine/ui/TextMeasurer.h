#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace eng {

// Measures text for labels: the width of a line and the line height at a font size, in canvas
// units. The window host installs one over its fonts; without it labels use a headless estimate.
// Line breaking is shared, so a label's preferred size and the drawn lines always agree.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // Width of one line (no line breaks in it) of UTF-8 text.
    virtual float LineWidth(std::string_view utf8, float fontSize, bool bold) const = 0;
    // Distance from one line to the next.
    virtual float LineHeight(float fontSize, bool bold) const = 0;

    // The lines a text is drawn in: split at "\n" and, when maxWidth > 0, wrapped to fit it.
    // Chinese may break between any two characters (closing punctuation stays with the character
    // before it); other text breaks at spaces, and a word wider than the line is cut.
    std::vector<std::string> Lines(std::string_view text, float fontSize, bool bold, float maxWidth) const;
    // The same lines into `out`, over the strings it holds (their room kept where it suffices).
    void Lines(std::string_view text, float fontSize, bool bold, float maxWidth,
               std::vector<std::string>& out) const;
    // The widest of those lines, and the height of them all. Empty text measures 0 x 0.
    Vec2 Measure(std::string_view text, float fontSize, bool bold, float maxWidth) const;

    // The measurer labels use now.
    static const TextMeasurer& Current();
    // Installs a measurer (not owned; it must outlive its use). Null restores the estimate.
    static void SetCurrent(const TextMeasurer* measurer);
};

}  // namespace eng
