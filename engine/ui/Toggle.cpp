/*
 * Holds one switch's state and mirrors it on an optional node. Taps and setters meet in Set, which
 * checks the group's rule, stores the state, updates the graphic, then lets the group and the
 * handlers react.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

ToggleGroup* Toggle::Group() const {
    return m_group.get();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.get()) old->Unregister(this);
    m_group = group;
    if (!group) return;
    group->Register(this);
    // Register turns a newcomer off when the group already has a toggle on, so m_isOn is read
    // again here.
    if (m_isOn) group->NotifyToggleOn(this, true);
}

void Toggle::Set(bool on, bool notify) {
    if (on == m_isOn) return;
    ToggleGroup* group = m_group.get();
    if (group) group->Register(this);  // a toggle that has not woken yet still belongs to its group
    // The group keeps its one toggle on unless it allows none.
    if (!on && group && !group->allowSwitchOff && !group->AnyOtherOn(this)) return;
    // Stored before the group is told: the others' Set(false) is refused unless AnyOtherOn finds
    // this toggle on.
    m_isOn = on;
    UpdateGraphic();
    if (on && group) group->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(m_isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (m_interactable) SetIsOn(!m_isOn);
}

void Toggle::UpdateGraphic() {
    if (Node* g = m_graphic.get()) g->SetActive(m_isOn);
}

void Toggle::Read(FieldReader& r) {
    r.Read("isOn", m_isOn);
    r.Read("interactable", m_interactable);
    r.ComponentRef("group", m_group);
    r.NodeRefField("graphic", m_graphic);
}

void Toggle::Awake() {
    // Joins before the graphic is updated, since joining may turn this toggle off.
    if (ToggleGroup* group = m_group.get()) group->Register(this);
    UpdateGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* group = m_group.get()) group->Unregister(this);
}

void Toggle::Describe(PropertyWriter& w) const {
    w.Set("isOn", m_isOn);
    w.Set("interactable", m_interactable);
}

}  // namespace eng
