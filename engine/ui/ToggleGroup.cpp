/*
 * Keeps a list of weakly held toggles and switches the others off when one goes on. Toggle::Set
 * calls in here, and NotifyToggleOn calls back into Set for each toggle to turn off.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/scene/FieldReader.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/Toggle.h"

namespace eng {

void ToggleGroup::Register(Toggle* toggle) {
    if (!toggle) return;
    for (const Ref<Toggle>& t : m_toggles)
        if (t.get() == toggle) return;
    // A group starts with at most one toggle on: a later one that is on as well is turned off.
    if (toggle->IsOn() && AnyOtherOn(toggle)) {
        // Written directly, so no handlers run. Set would call Register again before this toggle
        // is in the list, and recurse without end.
        toggle->m_isOn = false;
        toggle->UpdateGraphic();
    }
    m_toggles.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase_if(m_toggles, [toggle](const Ref<Toggle>& t) { return !t.alive() || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Walks a copy, because handlers run by Set may add or remove toggles.
    std::vector<Ref<Toggle>> toggles = m_toggles;
    for (const Ref<Toggle>& ref : toggles) {
        Toggle* t = ref.get();
        if (!t || t == on || !t->IsOn()) continue;
        t->Set(false, notify);
    }
}

// With A on, tapping B turns B on first, so A finds another on and may go off; tapping B again
// finds none and is refused.
bool ToggleGroup::AnyOtherOn(const Toggle* except) const {
    return std::any_of(m_toggles.begin(), m_toggles.end(),
                       [except](const Ref<Toggle>& t) { return t.get() && t.get() != except && t->IsOn(); });
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const Ref<Toggle>& t : m_toggles)
        if (t.get() && t->IsOn()) return t.get();
    return nullptr;
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : m_toggles)
        if (t.get()) out.push_back(t.get());
    return out;
}

void ToggleGroup::Read(FieldReader& r) {
    r.Read("allowSwitchOff", allowSwitchOff);
}

void ToggleGroup::Describe(PropertyWriter& w) const {
    w.Set("allowSwitchOff", allowSwitchOff);
}

}  // namespace eng
