/*
 * Asks a two-way question through one shared panel. Ask finds the panel, shows it and stores both
 * answers; a tap on either button ends in Answer, which hides the panel and then runs the chosen
 * one.
 */
#include "game/ui/ConfirmPanel.h"

#include "engine/scene/FieldReader.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/ui/MenuKeys.h"

void ConfirmPanel::Ask(const std::string& question, std::function<void()> onOk,
                       std::function<void()> onCancel) {
    UIManager* ui = UIManager::Instance();
    ConfirmPanel* panel = ui ? ui->GetPanelComponent<ConfirmPanel>(MenuKeys::Panel_Confirm) : nullptr;
    // Without the manager or the panel the question is dropped and neither callback runs.
    if (!panel) return;
    ui->ShowPanel(MenuKeys::Panel_Confirm);
    if (eng::Label* label = panel->text.get()) label->SetText(question);
    panel->m_onOk = std::move(onOk);
    panel->m_onCancel = std::move(onCancel);
}

void ConfirmPanel::Rigister() {
    Rebind(okBtn, [this] { Answer(true); });
    Rebind(cancelBtn, [this] { Answer(false); });
}

void ConfirmPanel::UnRigister() {
    // Clearing both also releases what the callbacks captured, the one not chosen included.
    m_onOk = nullptr;
    m_onCancel = nullptr;
}

bool ConfirmPanel::OnBackKey() {
    return PressIfShown(cancelBtn);
}

void ConfirmPanel::Answer(bool ok) {
    // Hiding drops the answers, and an answer may ask again: take it first.
    std::function<void()> then = ok ? std::move(m_onOk) : std::move(m_onCancel);
    if (UIManager* ui = UIManager::Instance()) ui->HidePanel(MenuKeys::Panel_Confirm);
    if (then) then();
}

void ConfirmPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("text", text);
    r.ComponentRef("okBtn", okBtn);
    r.ComponentRef("cancelBtn", cancelBtn);
}
