/*
 * Maps a pointer position to a value in a range, and the value back to the look of a fill and a
 * handle. Presses and drags become a fraction of the slider's width, then a value that Set clamps,
 * stores, draws and announces. Set stops when the value is unchanged, so code that alters only the
 * range has to redraw by itself.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

float Slider::Clamp(float v) const {
    // The range may run backwards, as from 10 down to 0, and std::clamp needs its bounds in order.
    float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    if (m_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    // The test follows the rounding, so with whole numbers a drag from 3.1 to 3.4 stays at 3 and
    // runs no handlers.
    if (v == m_value) return;
    m_value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(m_value);
}

void Slider::SetRange(float min, float max) {
    m_min = min;
    m_max = max;
    SetValue(m_value);
    // An unchanged value still moves within a new range: 5 sits halfway in 0 to 10 but at a
    // quarter in 0 to 20, and SetValue would return without drawing that.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    m_wholeNumbers = on;
    SetValue(m_value);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero. A backward range works out: 8 between 10 and 0 gives -2
    // / -10, or 0.2.
    if (m_max == m_min) return 0;
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::SetValueFromWorld(Vec3 world) {
    RectTransform* rect = GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
    if (!rect || rect->Width() <= 0) return;
    Vec2 local = rect->WorldToLocal(world);
    // For a width of 200 with a centred pivot the left edge is -100, so local x 50 gives 150 / 200
    // = 0.75, or 7.5 in a range of 0 to 10. Pointers beyond the ends count as 0 or 1.
    float t = std::clamp((local.x - rect->LocalMin().x) / rect->Width(), 0.0f, 1.0f);
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (m_interactable) SetValueFromWorld(e.world);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (m_interactable) SetValueFromWorld(e.world);
}

void Slider::UpdateVisuals() {
    RectTransform* rect = GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    float t = NormalizedValue();
    // The slider's left edge and the value's point on it, in world space.
    Vec2 lo = rect->LocalMin(), c = rect->LocalCenter();
    // Fill and handle may hang under different parents, so both points go through world space and
    // then into each parent's frame.
    Vec3 left = GetNode()->TransformPoint({lo.x, c.y, 0});
    Vec3 at = GetNode()->TransformPoint({lo.x + t * rect->Width(), c.y, 0});
    if (Node* fill = m_fill.get()) {
        Image* image = fill->GetComponent<Image>();
        RectTransform* fillRect = fill->GetComponent<RectTransform>();
        if (image && image->GetFillMethod() != FillMethod::None) {
            image->SetFillAmount(t);
        } else if (fillRect && fill->Parent()) {
            Vec3 l = fill->Parent()->InverseTransformPoint(left);
            Vec3 r = fill->Parent()->InverseTransformPoint(at);
            float width = r.x - l.x;
            fillRect->SetWidth(width);
            Vec3 p = fill->LocalPosition();
            // The position is that of the pivot, so it shifts with the width to hold the left edge
            // still: left -100, width 150 and pivot 0.5 give x -25, spanning -100 to 50.
            fill->SetLocalPosition({l.x + fillRect->Pivot().x * width, p.y, p.z});
        }
    }
    if (Node* handle = m_handle.get(); handle && handle->Parent()) {
        Vec3 h = handle->Parent()->InverseTransformPoint(at);
        Vec3 p = handle->LocalPosition();
        handle->SetLocalPosition({h.x, p.y, p.z});
    }
}

void Slider::Read(FieldReader& r) {
    r.Read("min", m_min);
    r.Read("max", m_max);
    r.Read("wholeNumbers", m_wholeNumbers);
    r.Read("interactable", m_interactable);
    // Range and rounding must be known before the value is clamped. Neither handlers nor visuals
    // run here; Awake does the first drawing.
    float v = m_value;
    r.Read("value", v);
    m_value = Clamp(v);
}

void Slider::Awake() {
    if (GetNode()) {
        m_fill = GetNode()->FindInDescendants("Fill");
        m_handle = GetNode()->FindInDescendants("Handle");
    }
    UpdateVisuals();
}

void Slider::Describe(PropertyWriter& w) const {
    w.Set("value", m_value);
    w.Set("min", m_min);
    w.Set("max", m_max);
    if (m_wholeNumbers) w.Set("wholeNumbers", true);
    w.Set("interactable", m_interactable);
}

}  // namespace eng
