/*
 * Connects the two sliders to the volumes through BindVolumeSliders and closes the panel from its
 * button; the back key presses that same button, so both ways out run one handler.
 */
#include "game/ui/SettingPanel.h"

#include "engine/scene/FieldReader.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/ui/MenuKeys.h"
#include "game/ui/VolumeSliders.h"

void SettingPanel::Rigister() {
    BindVolumeSliders(musicSlider, sfxSlider);
    Rebind(okBtn, [] {
        if (UIManager* ui = UIManager::Instance()) ui->HidePanel(MenuKeys::Panel_Setting);
    });
}

bool SettingPanel::OnBackKey() {
    return PressIfShown(okBtn);
}

void SettingPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("musicSlider", musicSlider);
    r.ComponentRef("sfxSlider", sfxSlider);
    r.ComponentRef("okBtn", okBtn);
}
