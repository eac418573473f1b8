#pragma once
#include "engine/base/Object.h"
#include "engine/ui/Button.h"

// Whether the player can use a button now, shown the same way on every panel.
enum class ButtonState {
    Usable,
    Refusing,  // takes the tap, and says why it will not do it
    Unusable,  // takes the tap and does nothing
};

// The one look of a button that cannot be used now: its picture loses its colour (so the state
// reads without telling red from grey) and darkens; a button that cannot be used at all darkens
// more than one that still answers a tap with its refusal. Beyond the shade, each state has its own
// badge at the button's corner (a child "StateMark"): "!" for refusing, a barred circle for unusable.
class ButtonLook {
public:
    static constexpr float kRefusingShade = 0.8f;
    static constexpr float kUnusableShade = 0.5f;
    static constexpr const char* kMarkAtlas = "ui";
    static constexpr const char* kRefusingMark = "state_refusing";
    static constexpr const char* kUnusableMark = "state_unusable";

    // Sets the button's state: interactable unless Unusable, and the picture on its node greyed
    // and shaded to match.
    static void Apply(const eng::Ref<eng::Button>& button, ButtonState state);
};
