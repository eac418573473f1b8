#include "engine/ui/Label.h"

#include <algorithm>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeasurer.h"

namespace eng {

namespace {
constexpr const char* kAlignNames[] = {"left", "center", "right"};
constexpr const char* kVAlignNames[] = {"top", "middle", "bottom"};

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
}  // namespace

float Label::WrapWidth() const {
    if (!m_wrap) return 0;
    if (m_wrapWidth > 0) return m_wrapWidth;
    RectTransform* rect = GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->Width() : 0;
}

float Label::PreferredWidth() const {
    return TextMeasurer::Current().Measure(m_text, m_fontSize, m_bold, 0).x;
}

float Label::PreferredHeight() const {
    return TextMeasurer::Current().Measure(m_text, m_fontSize, m_bold, WrapWidth()).y;
}

std::vector<std::string> Label::Lines() const {
    return TextMeasurer::Current().Lines(m_text, m_fontSize, m_bold, WrapWidth());
}

void Label::Read(FieldReader& r) {
    r.Read("text", m_text);
    r.Read("color", m_color);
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
    if (m_bold) w.Set("bold", true);
    if (m_outlineWidth > 0) w.Set("outline", m_outlineWidth);
    w.Set("preferredSize", Vec2{PreferredWidth(), PreferredHeight()});
}

}  // namespace eng
