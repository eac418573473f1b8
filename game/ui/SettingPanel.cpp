#include "game/ui/SettingPanel.h"

#include "engine/scene/FieldReader.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/ui/MenuKeys.h"

void SettingPanel::Rigister() {
    AudioMgr* audio = AudioMgr::Instance();
    if (audio) {
        if (musicSlider) musicSlider->SetValueWithoutNotify(audio->BgmVolume());
        if (sfxSlider) sfxSlider->SetValueWithoutNotify(audio->SfxVolume());
    }
    Rebind(okBtn, [] {
        if (UIManager* ui = UIManager::Instance()) ui->HidePanel(MenuKeys::Panel_Setting);
    });
    // Every movement is applied and stored at once: there is no cancel.
    Rebind(musicSlider, [](float value) {
        if (AudioMgr* a = AudioMgr::Instance()) a->SetBgmVolume(value);
    });
    Rebind(sfxSlider, [](float value) {
        if (AudioMgr* a = AudioMgr::Instance()) a->SetSfxVolume(value);
    });
}

void SettingPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("musicSlider", musicSlider);
    r.ComponentRef("sfxSlider", sfxSlider);
    r.ComponentRef("okBtn", okBtn);
}
