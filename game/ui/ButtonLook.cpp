#include "game/ui/ButtonLook.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

const std::string kMarkName = "StateMark";
constexpr float kMarkSize = 40;

// The state's badge at the button's top right corner, made the first time it is needed: "!" on a
// button that will refuse, a bar across a circle on one that does nothing; none on a usable one.
void ShowStateMark(eng::Node& node, ButtonState state) {
    eng::Node* mark = node.FindChild(kMarkName);
    if (state == ButtonState::Usable) {
        if (mark) mark->SetActive(false);
        return;
    }
    if (!mark) {
        mark = node.CreateChild(kMarkName);
        auto* rect = mark->AddComponent<eng::RectTransform>();
        rect->SetSize({kMarkSize, kMarkSize});
        mark->AddComponent<eng::Image>();
    }
    mark->SetActive(true);
    eng::Vec2 size = node.GetComponent<eng::RectTransform>() ? node.GetComponent<eng::RectTransform>()->Size()
                                                             : eng::Vec2{kMarkSize, kMarkSize};
    mark->SetLocalPosition({size.x / 2 - kMarkSize * 0.4f, size.y / 2 - kMarkSize * 0.4f, 0});
    mark->GetComponent<eng::Image>()->SetSprite(ButtonLook::kMarkAtlas, state == ButtonState::Refusing
                                                                            ? ButtonLook::kRefusingMark
                                                                            : ButtonLook::kUnusableMark);
}

}  // namespace

void ButtonLook::Apply(const eng::Ref<eng::Button>& button, ButtonState state) {
    eng::Button* b = button.get();
    if (!b) return;
    b->SetInteractable(state != ButtonState::Unusable);
    eng::Node* node = b->GetNode();
    eng::Image* image = node ? node->GetComponent<eng::Image>() : nullptr;
    if (!image) return;
    float shade = 1;
    if (state == ButtonState::Refusing) shade = kRefusingShade;
    if (state == ButtonState::Unusable) shade = kUnusableShade;
    image->SetGreyed(state != ButtonState::Usable);
    image->SetTint({shade, shade, shade, 1});
    ShowStateMark(*node, state);
}
