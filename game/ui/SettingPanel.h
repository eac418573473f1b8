#pragma once
#include "engine/store/StoreKeeping.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/framework/BaseUI.h"

// The music and sound-effect volumes, applied at once and remembered; in a web page also whether the
// browser keeps the player's progress.
class SettingPanel : public BaseUI {
public:
    ENG_COMPONENT(SettingPanel)

    eng::Ref<eng::Slider> musicSlider, sfxSlider;
    eng::Ref<eng::Button> okBtn;
    eng::Ref<eng::Label> storageText;  // hidden where the progress is a file of its own

    // Shows the current volumes and binds the sliders and the button.
    void Rigister() override;
    // While the browser has not answered the request to keep the progress, the text waits for it.
    void OnUpdate() override;
    // The back key closes the panel, as its button does.
    bool OnBackKey() override;

    void Read(eng::FieldReader& r) override;

private:
    void ShowStoreKeeping();

    eng::StoreKeeping m_keeping = eng::StoreKeeping::OwnFile;
};
