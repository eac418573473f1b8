#pragma once
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/framework/BaseUI.h"

// The pause over a battle: while it is shown the battle's game time stands still (BattlePause).
// 继续 resumes; the music and sound-effect volumes are those of the settings panel; 退出战斗 asks
// before the battle is left, the battle staying paused while the question is open, and 取消 comes
// back to this panel.
class PausePanel : public BaseUI {
public:
    ENG_COMPONENT(PausePanel)

    eng::Ref<eng::Button> resumeBtn, exitBtn;
    eng::Ref<eng::Slider> musicSlider, sfxSlider;

    void Rigister() override;
    // The back key resumes, as 继续 does.
    bool OnBackKey() override;

    void Read(eng::FieldReader& r) override;

private:
    static void Resume();
    static void AskExit();
};
