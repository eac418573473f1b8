#pragma once
#include <functional>
#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/framework/BaseUI.h"

// Announces the gemstones of a level's first perfect victory and leads back to the main menu.
class TipPanel : public BaseUI {
public:
    ENG_COMPONENT(TipPanel)

    eng::Ref<eng::Label> desText;
    eng::Ref<eng::Button> okBtn;

    void Rigister() override;
    // The back key presses 确定.
    bool OnBackKey() override { return PressIfShown(okBtn); }
    // Shows the gemstones won: "+2", "+1.5".
    void UpdateUI(float count);
    // Once the button has led back to the main menu, `then` runs (once).
    void ThenStart(std::function<void()> then) { m_then = std::move(then); }

    void Read(eng::FieldReader& r) override;

private:
    std::function<void()> m_then;
};
