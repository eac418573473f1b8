/*
 * Runs the pause over a battle: binding the panel takes the hold on BattlePause, and of the two
 * ways out only resuming gives it back. Asking to exit hides the panel but keeps the hold, so the
 * battle cannot run on behind the question.
 */
#include "game/ui/PausePanel.h"

#include "engine/scene/FieldReader.h"
#include "game/data/Define.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/ui/BattlePanel.h"
#include "game/ui/BattlePause.h"
#include "game/ui/BattleScreenKeys.h"
#include "game/ui/VolumeSliders.h"

void PausePanel::Rigister() {
    BattlePause::Instance().Hold();
    BindVolumeSliders(musicSlider, sfxSlider);
    Rebind(resumeBtn, [] { Resume(); });
    Rebind(exitBtn, [] { AskExit(); });
}

bool PausePanel::OnBackKey() {
    // Goes through the button, so the back key takes the same path as a tap and releases the hold
    // too.
    return PressIfShown(resumeBtn);
}

void PausePanel::Resume() {
    if (UIManager* ui = UIManager::Instance()) ui->HidePanel(BattleScreenKeys::Panel_Pause);
    BattlePause::Instance().Release();
}

void PausePanel::AskExit() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ui->HidePanel(BattleScreenKeys::Panel_Pause);  // the pause itself stays held
    // 取消 comes back here, the battle still paused.
    if (BattlePanel* battle = ui->GetPanelComponent<BattlePanel>(Define::Panel_Battle))
        battle->AskExitLevel([] {
            // The manager is looked up again because this runs later, when the question is
            // answered.
            if (UIManager* panels = UIManager::Instance()) panels->ShowPanel(BattleScreenKeys::Panel_Pause);
        });
}

void PausePanel::Read(eng::FieldReader& r) {
    r.ComponentRef("resumeBtn", resumeBtn);
    r.ComponentRef("exitBtn", exitBtn);
    r.ComponentRef("musicSlider", musicSlider);
    r.ComponentRef("sfxSlider", sfxSlider);
}
