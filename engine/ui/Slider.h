#pragma once
#include <functional>

#include "engine/input/PointerHandler.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace eng {

// A horizontal slider from its minimum (left) to its maximum (right). A press on its rectangle
// or a drag along it sets the value from the pointer's x. The value is kept within the range
// (and whole when `wholeNumbers` is on); the value-changed handlers run whenever it changes,
// except through SetValueWithoutNotify. Optional descendants: "Fill" (an image whose fill
// amount, or else a rectangle whose width, follows the value) and "Handle" (moved along).
class Slider : public Component, public PointerHandler {
public:
    ENG_COMPONENT(Slider)

    UiEvent<float> onValueChanged;
    void AddListener(std::function<void(float)> handler) { onValueChanged.AddListener(std::move(handler)); }
    void RemoveAllListeners() { onValueChanged.RemoveAllListeners(); }

    float Value() const { return m_value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float MinValue() const { return m_min; }
    float MaxValue() const { return m_max; }
    // Changing the range keeps the value inside it (notifying when that moves it).
    void SetRange(float min, float max);
    bool WholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool on);
    // The value's place in the range, 0 to 1.
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(m_min + t * (m_max - m_min)); }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }

    // Sets the value from a world point over the slider, as a tap there would.
    void SetValueFromWorld(Vec3 world);

    void OnPointerDown(const PointerEvent& e) override;
    bool TakesDrag() const override { return true; }
    void OnDrag(const PointerEvent& e) override;

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void Awake() override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();

    float m_min = 0;
    float m_max = 1;
    float m_value = 0;
    bool m_wholeNumbers = false;
    bool m_interactable = true;
    NodeRef m_fill;
    NodeRef m_handle;
};

}  // namespace eng
