#include "game/ui/SettingPanel.h"

#include <string>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/ui/MenuKeys.h"
#include "game/ui/VolumeSliders.h"

namespace {
const std::string kAskingText = "正在申请长期保留存档…";
const std::string kPersistentText = "浏览器将长期保留存档";
const std::string kMayBeClearedText = "浏览器空间不足时可能清除存档";
}  // namespace

void SettingPanel::Rigister() {
    BindVolumeSliders(musicSlider, sfxSlider);
    Rebind(okBtn, [] {
        if (UIManager* ui = UIManager::Instance()) ui->HidePanel(MenuKeys::Panel_Setting);
    });
    ShowStoreKeeping();
}

void SettingPanel::OnUpdate() {
    if (m_keeping == eng::StoreKeeping::Asking) ShowStoreKeeping();
}

void SettingPanel::ShowStoreKeeping() {
    eng::StoreKeeping keeping = eng::CurrentStoreKeeping();
    if (keeping == m_keeping && keeping != eng::StoreKeeping::OwnFile) return;
    m_keeping = keeping;
    if (!storageText) return;
    if (eng::Node* node = storageText->GetNode()) node->SetActive(keeping != eng::StoreKeeping::OwnFile);
    switch (keeping) {
        case eng::StoreKeeping::OwnFile:
            storageText->SetText("");
            break;
        case eng::StoreKeeping::Asking:
            storageText->SetText(kAskingText);
            break;
        case eng::StoreKeeping::Persistent:
            storageText->SetText(kPersistentText);
            break;
        case eng::StoreKeeping::MayBeCleared:
            storageText->SetText(kMayBeClearedText);
            break;
    }
}

bool SettingPanel::OnBackKey() {
    return PressIfShown(okBtn);
}

void SettingPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("musicSlider", musicSlider);
    r.ComponentRef("sfxSlider", sfxSlider);
    r.ComponentRef("okBtn", okBtn);
    r.ComponentRef("storageText", storageText);
}
