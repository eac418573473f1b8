/*
 * Works out the size at which a label's text is drawn, measures the text at that size, and reads
 * and describes the label's fields. One text scale is shared by all labels, and DrawnFontSize
 * turns it into a size that suits this label's rectangle. The preferred sizes, the lines and the
 * description all use that size, so they agree with one another. DrawnFontSize is const yet stores
 * its last result in the label.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextScaleLayout.h"

namespace eng {

namespace {
// The order must match TextAlign: ReadChoice casts a name's position to the enum, and Describe
// indexes the table by it.
constexpr const char* kAlignNames[] = {"left", "center", "right"};
// Tied to the order of TextVerticalAlign in the same way.
constexpr const char* kVAlignNames[] = {"top", "middle", "bottom"};

// Turns a name into the enum value at the same position: "right" is at index 2 and gives
// TextAlign::Right. A field that is not read, or a name not in the table, leaves `out` as it was.
template <class E, size_t N>
void ReadChoice(FieldReader& r, std::string_view field, const char* const (&names)[N], E& out,
                std::string_view expected) {
    std::string name;
    if (!r.Read(field, name)) return;
    auto it = std::find(std::begin(names), std::end(names), name);
    if (it == std::end(names))
        r.Fail(field, expected);
    else
        out = static_cast<E>(it - std::begin(names));
}
float g_textScale = 1;
constexpr float kFitStep = 1;
}  // namespace

void Label::SetTextScale(float scale) {
    // Zero, negative and NaN scales all fail the comparison and become 1.
    scale = scale > 0 ? scale : 1;
    if (scale == g_textScale) return;
    g_textScale = scale;
    // Comes after the new scale is stored, so that sizes asked for during the layout use it.
    TextScaleLayout::ApplyShown();
}

float Label::TextScale() {
    return g_textScale;
}

float Label::DrawnFontSize() const {
    // At scale 1 nothing is fitted: the font size stands even where the text spills over.
    if (g_textScale == 1) return m_fontSize;
    RectTransform* rect = GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
    Vec2 box = rect ? rect->Size() : Vec2{0, 0};
    if (m_fit.fontSize == m_fontSize && m_fit.scale == g_textScale && m_fit.box.x == box.x &&
        m_fit.box.y == box.y && m_fit.bold == m_bold && m_fit.text == m_text)
        return m_fit.drawn;
    float wanted = m_fontSize * g_textScale;
    float drawn = wanted;
    // With no rectangle or no text the wanted size stands. Otherwise the search ends at the font
    // size, which is accepted without a test, so text can still spill there. A scale below 1
    // starts under the font size, so the loop does not run.
    if (rect && !m_text.empty()) {
        const TextMeasurer& measurer = TextMeasurer::Current();
        float wrapWidth = m_wrap ? (m_wrapWidth > 0 ? m_wrapWidth : box.x) : 0;
        auto fits = [&](float size) {
            Vec2 extent = measurer.Measure(m_text, size, m_bold, wrapWidth);
            // Text may run up to half a unit past the rectangle on each axis and still count as
            // fitting.
            return extent.x <= box.x + 0.5f && extent.y <= box.y + 0.5f;
        };
        // Down through the whole sizes below the wanted one (1.25 x 30 tries 37.5, then 37, 36...).
        while (drawn > m_fontSize && !fits(drawn))
            drawn = std::max(m_fontSize, std::ceil(drawn) - kFitStep);
    }
    m_fit = Fit{m_text, m_fontSize, g_textScale, box, m_bold, drawn};
    return drawn;
}

float Label::WrapWidth() const {
    if (!m_wrap) return 0;
    if (m_wrapWidth > 0) return m_wrapWidth;
    RectTransform* rect = GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->Width() : 0;
}

// Measures without wrapping, though at a size that may have been fitted with wrapping, so a
// wrapped label can report more than its rectangle's width.
float Label::PreferredWidth() const {
    return TextMeasurer::Current().Measure(m_text, DrawnFontSize(), m_bold, 0).x;
}

float Label::PreferredHeight() const {
    return TextMeasurer::Current().Measure(m_text, DrawnFontSize(), m_bold, WrapWidth()).y;
}

std::vector<std::string> Label::Lines() const {
    return TextMeasurer::Current().Lines(m_text, DrawnFontSize(), m_bold, WrapWidth());
}

void Label::Read(FieldReader& r) {
    r.Read("text", m_text);
    r.Read("color", m_color);
    // The permitted range starts at 0, so zero needs its own check.
    if (r.ReadWithin("fontSize", m_fontSize, 0, 1000) && m_fontSize <= 0)
        r.Fail("fontSize", "a font size is above 0");
    r.Read("bold", m_bold);
    r.Read("outline", m_outlineWidth);
    r.Read("outlineColor", m_outlineColor);
    if (m_outlineWidth < 0) r.Fail("outline", "negative");
    ReadChoice(r, "align", kAlignNames, m_align, "expected left, center or right");
    ReadChoice(r, "valign", kVAlignNames, m_valign, "expected top, middle or bottom");
    r.Read("wrap", m_wrap);
    r.ReadWithin("wrapWidth", m_wrapWidth, 0, 100000);
}

void Label::Describe(PropertyWriter& w) const {
    w.Set("text", m_text);
    w.Set("color", m_color);
    w.Set("fontSize", m_fontSize);
    w.Set("drawnFontSize", DrawnFontSize());
    if (m_bold) w.Set("bold", true);
    if (m_outlineWidth > 0) w.Set("outline", m_outlineWidth);
    // Left out at center, the default, so its absence from the output means center.
    if (m_align != TextAlign::Center) w.Set("align", kAlignNames[static_cast<int>(m_align)]);
    if (m_valign != TextVerticalAlign::Middle) w.Set("valign", kVAlignNames[static_cast<int>(m_valign)]);
    if (m_wrap) w.Set("wrap", true);
    // The text's extent as drawn: wrapped text is as wide as its widest line.
    w.Set("preferredSize", TextMeasurer::Current().Measure(m_text, DrawnFontSize(), m_bold, WrapWidth()));
}

}  // namespace eng
