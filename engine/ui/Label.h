#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace eng {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

// A line or block of UTF-8 text drawn in the node's rectangle: colour, font size, bold, alignment
// and, when `wrap` is on, lines broken to the wrap width (the rectangle's width unless a wrap
// width is given). Text that does not fit spills over the rectangle; nothing is cut off.
// Preferred sizes come from the current TextMeasurer, as the renderer's lines do.
class Label : public Component {
public:
    ENG_COMPONENT(Label)

    static constexpr float kDefaultFontSize = 28;

    const std::string& Text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    // The size the template gives; the text is drawn at DrawnFontSize().
    float FontSize() const { return m_fontSize; }
    // The size drawn: the font size times the text scale, as large as that where the label's
    // rectangle has the room, else the largest size between the font size and that which fits it.
    float DrawnFontSize() const;
    // Every label's text grows by this factor (1 unless the player chose larger text); the layouts
    // shown now that make room for it (TextScaleLayout) follow at once.
    static void SetTextScale(float scale);
    static float TextScale();
    void SetFontSize(float size) { m_fontSize = size; }
    bool Bold() const { return m_bold; }
    void SetBold(bool on) { m_bold = on; }
    // An outline of that width (canvas units) round every character, so that the text reads on any
    // ground; 0 draws none. Its colour's alpha fades with the label's.
    float OutlineWidth() const { return m_outlineWidth; }
    Color OutlineColor() const { return m_outlineColor; }
    void SetOutline(float width, Color color) {
        m_outlineWidth = width;
        m_outlineColor = color;
    }
    TextAlign Align() const { return m_align; }
    void SetAlign(TextAlign a) { m_align = a; }
    TextVerticalAlign VerticalAlign() const { return m_valign; }
    void SetVerticalAlign(TextVerticalAlign a) { m_valign = a; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool on) { m_wrap = on; }
    void SetWrapWidth(float width) { m_wrapWidth = width; }
    // The width lines break at: 0 when wrapping is off.
    float WrapWidth() const;

    // Width of the widest line without wrapping (breaks in the text still count).
    float PreferredWidth() const;
    // Height of all lines, wrapped at the wrap width.
    float PreferredHeight() const;
    // The lines as drawn.
    std::vector<std::string> Lines() const;

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;

private:
    std::string m_text;
    Color m_color = Color::White();
    float m_fontSize = kDefaultFontSize;
    bool m_bold = false;
    float m_outlineWidth = 0;
    Color m_outlineColor{0.169f, 0.137f, 0.125f, 1};
    TextAlign m_align = TextAlign::Center;
    TextVerticalAlign m_valign = TextVerticalAlign::Middle;
    bool m_wrap = false;
    float m_wrapWidth = 0;

    // The drawn size as last worked out, and what it was worked out from.
    struct Fit {
        std::string text;
        float fontSize = -1;
        float scale = -1;
        Vec2 box{-1, -1};
        bool bold = false;
        float drawn = 0;
    };
    mutable Fit m_fit;
};

}  // namespace eng
