#include "game/ui/SettingPanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/input/Clipboard.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "game/data/Define.h"
#include "game/data/PlayerSettings.h"
#include "game/data/SaveCode.h"
#include "game/framework/MsgMgr.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/ui/ConfirmPanel.h"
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
    ShowSettings();
    const std::pair<eng::Ref<eng::Toggle>*, int> sizes[] = {
        {&textSize100, 100}, {&textSize125, 125}, {&textSize150, 150}};
    for (const auto& size : sizes)
        Rebind(*size.first, [this, percent = size.second](bool on) {
            if (on && PlayerSettings::SetTextSize(percent)) LayOutCode();
        });
    Rebind(leftHandToggle, [](bool on) { PlayerSettings::SetLeftHand(on); });
    Rebind(vibrationToggle, [](bool on) { PlayerSettings::SetVibration(on); });
    Rebind(softFlashToggle, [](bool on) { PlayerSettings::SetSoftFlashes(on); });
    Rebind(copyBtn, [this] {
        std::string code = SaveCode::Make();
        ShowCode(code);
        // The toast waits for the clipboard's answer: a page's browser may refuse the copy. In a
        // page the tap's own copy was made already, in the browser's handler of the tap.
        eng::Clipboard::SetText(code, [](bool copied) {
            MsgMgr::Instance().ShowMsg(copied ? SaveCode::Msg_Copied : SaveCode::Msg_CopyFailed);
        });
    });
    Rebind(importBtn, [this] {
        if (importInput) Import(importInput->Text());
    });
}

void SettingPanel::ShowSettings() {
    int size = PlayerSettings::TextSize();
    if (textSize100) textSize100->SetIsOnWithoutNotify(size == 100);
    if (textSize125) textSize125->SetIsOnWithoutNotify(size == 125);
    if (textSize150) textSize150->SetIsOnWithoutNotify(size == 150);
    if (leftHandToggle) leftHandToggle->SetIsOnWithoutNotify(PlayerSettings::LeftHand());
    if (vibrationToggle) vibrationToggle->SetIsOnWithoutNotify(PlayerSettings::Vibration());
    if (softFlashToggle) softFlashToggle->SetIsOnWithoutNotify(PlayerSettings::SoftFlashes());
    ShowCode(SaveCode::Make());
}

// The code shown is the one a tap on 复制 copies, so it is offered to the tap beforehand.
void SettingPanel::ShowCode(const std::string& code) {
    if (saveCodeText) saveCodeText->SetText(code);
    if (copyBtn) eng::Clipboard::Offer(code, copyBtn->GetNode());
    LayOutCode();
}

// A full save's code runs to some 600 characters, and at the largest text size even a short one
// needs more lines than the template's block holds: the block grows to its lines instead of the
// text being drawn smaller or running over the import row.
void SettingPanel::LayOutCode() {
    eng::Node* code = saveCodeText ? saveCodeText->GetNode() : nullptr;
    eng::RectTransform* box = code ? code->GetComponent<eng::RectTransform>() : nullptr;
    eng::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!box || !content) return;
    eng::Node* importRow[] = {importInput ? importInput->GetNode() : nullptr,
                              importBtn ? importBtn->GetNode() : nullptr};
    CodeLayout& base = m_codeLayout;
    if (!base.read) {
        base = {true, box->Size().y, code->LocalPosition().y,
                importRow[0] ? importRow[0]->LocalPosition().y : 0, content->Size().y};
    }
    // Measured in a block tall enough for any code, so that the text is at its full drawn size.
    box->SetHeight(1e6f);
    float height = std::max(base.codeHeight, std::ceil(saveCodeText->PreferredHeight()));
    box->SetHeight(height);
    float grown = height - base.codeHeight;
    // The block keeps its top where the template puts it.
    eng::Vec3 at = code->LocalPosition();
    code->SetLocalPosition({at.x, base.codeY - grown / 2, at.z});
    for (eng::Node* node : importRow)
        if (node) {
            eng::Vec3 p = node->LocalPosition();
            node->SetLocalPosition({p.x, base.importY - grown, p.z});
        }
    content->SetHeight(base.contentHeight + grown);
}

void SettingPanel::UnRigister() {
    if (copyBtn) eng::Clipboard::Withdraw(copyBtn->GetNode());
}

void SettingPanel::Import(const std::string& code) {
    SaveCode::Progress progress;
    std::string message;
    if (!SaveCode::Read(code, progress, message)) {
        MsgMgr::Instance().ShowMsg(message);
        return;
    }
    eng::Ref<SettingPanel> self = this;
    ConfirmPanel::Ask(SaveCode::Question_Import,
                      [self, progress] {
                          SaveCode::Apply(progress);
                          // The main panel under this one reads the totals and the level when shown:
                          // shown again, it shows the imported ones.
                          if (UIManager* ui = UIManager::Instance();
                              ui && ui->GetPanelActive(Define::Panel_Main))
                              ui->ShowPanel(Define::Panel_Main);
                          MsgMgr::Instance().ShowMsg(SaveCode::Msg_Imported);
                          if (SettingPanel* panel = self.get()) {
                              if (panel->importInput) panel->importInput->SetTextWithoutNotify("");
                              panel->ShowSettings();
                          }
                      },
                      {});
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
    r.ComponentRef("scroll", scroll);
    r.ComponentRef("textSize100", textSize100);
    r.ComponentRef("textSize125", textSize125);
    r.ComponentRef("textSize150", textSize150);
    r.ComponentRef("leftHandToggle", leftHandToggle);
    r.ComponentRef("vibrationToggle", vibrationToggle);
    r.ComponentRef("softFlashToggle", softFlashToggle);
    r.ComponentRef("saveCodeText", saveCodeText);
    r.ComponentRef("copyBtn", copyBtn);
    r.ComponentRef("importBtn", importBtn);
    r.ComponentRef("importInput", importInput);
}
