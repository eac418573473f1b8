#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace eng {

class Toggle;

// Makes its toggles act as tabs: turning one on turns the others off (each off toggle fires its
// handlers first, the one turned on fires last). Unless `allowSwitchOff` is set, the toggle that
// is on cannot be turned off by tapping it again.
class ToggleGroup : public Component {
public:
    ENG_COMPONENT(ToggleGroup)

    bool allowSwitchOff = false;

    // Toggles join when they wake (or are given the group) and leave when destroyed.
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* on, bool notify);
    bool AnyOtherOn(const Toggle* except) const;
    // The first toggle that is on, or null.
    Toggle* ActiveToggle() const;
    std::vector<Toggle*> Toggles() const;

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;

private:
    std::vector<Ref<Toggle>> m_toggles;
};

}  // namespace eng
