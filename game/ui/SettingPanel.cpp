#include "game/ui/SettingPanel.h"

#include "engine/scene/FieldReader.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/UIManager.h"
#include "game/ui/MenuKeys.h"

void SettingPanel::Rigister() {
    AudioMgr* audio = AudioMgr::Instance();
    if (audio) {
        if (musicSlider) musicSlider->SetValueWithoutNotify(audio->BgmVolume());
        if (sfxSlider) sfxSlider->SetValueWithoutNotify(audio->SfxVolume());
    }
    if (eng::Button* b = okBtn.get()) {
        b->RemoveAllListeners();
        b->AddListener([] {
            if (UIManager* ui = UIManager::Instance()) ui->HidePanel(MenuKeys::Panel_Setting);
        });
    }
    // Every movement is applied and stored at once: there is no cancel.
    if (eng::Slider* s = musicSlider.get()) {
        s->RemoveAllListeners();
        s->AddListener([](float value) {
            if (AudioMgr* a = AudioMgr::Instance()) a->SetBgmVolume(value);
        });
    }
    if (eng::Slider* s = sfxSlider.get()) {
        s->RemoveAllListeners();
        s->AddListener([](float value) {
            if (AudioMgr* a = AudioMgr::Instance()) a->SetSfxVolume(value);
        });
    }
}

void SettingPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("musicSlider", musicSlider);
    r.ComponentRef("sfxSlider", sfxSlider);
    r.ComponentRef("okBtn", okBtn);
}
