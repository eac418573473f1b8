/*
 * Moves and grows a node in proportion to the label text scale. Enabled layouts register in the
 * shared list from Shown, which ApplyShown walks to update them all. Each remembers the move and
 * growth it last applied, so only the difference is added.
 */
#include "engine/ui/TextScaleLayout.h"

#include <algorithm>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace eng {

std::vector<TextScaleLayout*>& TextScaleLayout::Shown() {
    static std::vector<TextScaleLayout*> shown;
    return shown;
}

void TextScaleLayout::Apply() {
    Node* node = GetNode();
    if (!node) return;
    // 0 at a text scale of 1 or less, 1 at kFullScale or more, and linear between.
    float t = std::clamp((Label::TextScale() - 1) / (kFullScale - 1), 0.0f, 1.0f);
    Vec2 moved = m_move * t, grown = m_grow * t;
    Vec3 pos = node->LocalPosition();
    // Going from t 0.5 to 1 with a move of -20 adds -10, not -20, and position changes made
    // elsewhere survive.
    node->SetLocalPosition({pos.x + moved.x - m_moved.x, pos.y + moved.y - m_moved.y, pos.z});
    if (RectTransform* rect = node->GetComponent<RectTransform>()) {
        Vec2 size = rect->Size();
        rect->SetSize(
            {std::max(0.0f, size.x + grown.x - m_grown.x), std::max(0.0f, size.y + grown.y - m_grown.y)});
    }
    m_moved = moved;
    m_grown = grown;
}

void TextScaleLayout::ApplyShown() {
    std::vector<TextScaleLayout*> shown = Shown();  // a copy: nothing applied can disturb the walk
    for (TextScaleLayout* layout : shown)
        layout->Apply();
}

void TextScaleLayout::OnEnable() {
    Shown().push_back(this);
    Apply();
}

void TextScaleLayout::OnDisable() {
    Forget();
}

TextScaleLayout::~TextScaleLayout() {
    Forget();
}

// Does nothing when the layout is not listed, so destruction after OnDisable is fine. The
// destructor needs it because the list holds raw pointers.
void TextScaleLayout::Forget() {
    auto& shown = Shown();
    shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
}

void TextScaleLayout::Read(FieldReader& r) {
    r.ReadWithin("move", m_move, -10000, 10000);
    r.ReadWithin("grow", m_grow, -10000, 10000);
}

void TextScaleLayout::Describe(PropertyWriter& w) const {
    w.Set("move", m_move);
    w.Set("grow", m_grow);
    w.Set("moved", m_moved);
    w.Set("grown", m_grown);
}

}  // namespace eng
