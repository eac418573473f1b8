/*
 * Estimates text size from character counts alone, ignoring bold: two narrow characters and one
 * wide one at size 20 are (0.55 + 0.55 + 1) * 20 = 42 wide.
 */
#include "engine/ui/HeadlessTextMeasurer.h"

#include "engine/ui/Utf8.h"

namespace eng {

float HeadlessTextMeasurer::LineWidth(std::string_view utf8, float fontSize, bool) const {
    float ems = 0;
    // Next moves i past the character it reads, so the loop has no step of its own.
    for (size_t i = 0; i < utf8.size();)
        ems += utf8::IsWide(utf8::Next(utf8, i)) ? 1.0f : kNarrowWidth;
    return ems * fontSize;
}

float HeadlessTextMeasurer::LineHeight(float fontSize, bool) const {
    return kLineSpacing * fontSize;
}

}  // namespace eng
