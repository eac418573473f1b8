#pragma once
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/framework/BaseUI.h"

// The music and sound-effect volumes, applied at once and remembered.
class SettingPanel : public BaseUI {
public:
    ENG_COMPONENT(SettingPanel)

    eng::Ref<eng::Slider> musicSlider, sfxSlider;
    eng::Ref<eng::Button> okBtn;

    // Shows the current volumes and binds the sliders and the button.
    void Rigister() override;
    // The back key closes the panel, as its button does.
    bool OnBackKey() override;

    void Read(eng::FieldReader& r) override;
};
