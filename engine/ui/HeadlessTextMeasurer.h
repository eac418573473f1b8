#pragma once
#include "engine/ui/TextMeasurer.h"

namespace eng {

// The text estimate used without fonts: a Chinese character (or any full-width character) is one
// font size wide, any other character 0.55 of it, and lines are 1.2 font sizes apart.
class HeadlessTextMeasurer : public TextMeasurer {
public:
    static constexpr float kNarrowWidth = 0.55f;
    static constexpr float kLineSpacing = 1.2f;

    float LineWidth(std::string_view utf8, float fontSize, bool bold) const override;
    float LineHeight(float fontSize, bool bold) const override;
};

}  // namespace eng
