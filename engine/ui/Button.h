#pragma once
#include <functional>

#include "engine/base/Math.h"
#include "engine/input/PointerHandler.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Image;

// A tappable control: a tap calls its click handlers in the order they were added. A button
// that is not interactable still takes the tap (nothing behind it gets it) but does nothing, and
// its target image (the image on its own node unless the template names one) is tinted.
class Button : public Component, public PointerHandler {
public:
    ENG_COMPONENT(Button)

    UiEvent<> onClick;
    void AddListener(std::function<void()> handler) { onClick.AddListener(std::move(handler)); }
    void RemoveAllListeners() { onClick.RemoveAllListeners(); }

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // A tap: the click handlers run when the button is interactable.
    void Click();

    void OnPointerClick(const PointerEvent&) override { Click(); }

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void Awake() override;

private:
    void ApplyTint();

    bool m_interactable = true;
    bool m_tintWhenDisabled = true;
    Color m_disabledTint{0.6f, 0.6f, 0.6f, 1};
    Ref<Image> m_target;
};

}  // namespace eng
