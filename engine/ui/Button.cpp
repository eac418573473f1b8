/*
 * Passes taps on to the listeners while the button is interactable and keeps the target image's
 * tint in step with that state. Read only fills the fields; Awake then applies the first tint, and
 * SetInteractable renews it.
 */
#include "engine/ui/Button.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/Image.h"

namespace eng {

void Button::SetInteractable(bool on) {
    m_interactable = on;
    ApplyTint();
}

void Button::Click() {
    if (m_interactable) onClick.Invoke();
}

void Button::ApplyTint() {
    if (!m_tintWhenDisabled) return;
    // Looked up again whenever the reference is dead, so an image that was added later or replaced
    // is still found.
    if (!m_target.alive() && GetNode()) m_target = GetNode()->GetComponent<Image>();
    if (Image* target = m_target.get()) target->SetTint(m_interactable ? Color::White() : m_disabledTint);
}

void Button::Read(FieldReader& r) {
    r.Read("interactable", m_interactable);
    r.Read("tintWhenDisabled", m_tintWhenDisabled);
    r.Read("disabledTint", m_disabledTint);
    r.ComponentRef("target", m_target);
}

void Button::Awake() {
    ApplyTint();
}

void Button::Describe(PropertyWriter& w) const {
    w.Set("interactable", m_interactable);
    w.Set("listeners", onClick.ListenerCount());
}

}  // namespace eng
