#pragma once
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
    // Shows the gemstones won: "+2", "+1.5".
    void UpdateUI(float count);

    void Read(eng::FieldReader& r) override;
};
