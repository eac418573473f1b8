#pragma once
#include <functional>

#include "engine/input/PointerHandler.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class ToggleGroup;

// An on/off switch: a tap flips it and its value-changed handlers run with the new state. In a
// ToggleGroup, turning it on turns the group's other toggles off. Its optional `graphic` node
// (a check mark, a tab's highlight) is shown exactly while it is on.
class Toggle : public Component, public PointerHandler {
public:
    ENG_COMPONENT(Toggle)

    UiEvent<bool> onValueChanged;
    void AddListener(std::function<void(bool)> handler) { onValueChanged.AddListener(std::move(handler)); }
    void RemoveAllListeners() { onValueChanged.RemoveAllListeners(); }

    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }

    void OnPointerClick(const PointerEvent&) override;

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool m_isOn = false;
    bool m_interactable = true;
    Ref<ToggleGroup> m_group;
    NodeRef m_graphic;
};

}  // namespace eng
