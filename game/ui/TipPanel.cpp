/*
 * Shows the gemstones won; its button swaps the tip for the main panel, sends the event and runs
 * the stored follow-up last.
 */
#include "game/ui/TipPanel.h"

#include "engine/base/Format.h"
#include "engine/scene/FieldReader.h"
#include "game/data/BattleKeys.h"
#include "game/data/Define.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/ui/MenuKeys.h"

void TipPanel::UpdateUI(float count) {
    if (desText) desText->SetText(eng::FormatText("+{0}", count));
}

void TipPanel::Rigister() {
    Rebind(okBtn, [this] {
        UIManager* ui = UIManager::Instance();
        if (!ui) return;
        // Taken out of the member before anything else runs, so a second press finds nothing, and
        // a follow-up may store a new one.
        std::function<void()> then = std::move(m_then);
        m_then = nullptr;
        ui->HidePanel(MenuKeys::Panel_Tip);
        ui->ShowPanel(Define::Panel_Main);
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        if (then) then();
    });
}

void TipPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("desText", desText);
    r.ComponentRef("okBtn", okBtn);
}
