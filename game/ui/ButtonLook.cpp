/*
 * Writes interactability, grey and tint together on each call, so no trace of the previous state
 * remains on the picture.
 */
#include "game/ui/ButtonLook.h"

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"

void ButtonLook::Apply(const eng::Ref<eng::Button>& button, ButtonState state) {
    eng::Button* b = button.get();
    if (!b) return;
    // Refusing stays interactable, so the tap still reaches the handler that explains the refusal.
    b->SetInteractable(state != ButtonState::Unusable);
    eng::Node* node = b->GetNode();
    eng::Image* image = node ? node->GetComponent<eng::Image>() : nullptr;
    if (!image) return;
    float shade = 1;
    if (state == ButtonState::Refusing) shade = kRefusingShade;
    if (state == ButtonState::Unusable) shade = kUnusableShade;
    image->SetGreyed(state != ButtonState::Usable);
    image->SetTint({shade, shade, shade, 1});
}
