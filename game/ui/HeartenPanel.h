#pragma once
#include "engine/ui/Button.h"
#include "game/framework/BaseUI.h"

class BattlePanel;

// The rally: once per battle the basic attack's damage is doubled, for 5 gemstones or a rewarded
// video. Every way out of the panel resumes the battle.
class HeartenPanel : public BaseUI {
public:
    ENG_COMPONENT(HeartenPanel)

    static constexpr float kPrice = 5;          // gemstones
    static constexpr float kToastDelay = 0.5f;  // seconds from the rally to its toast

    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Button> buyBtn;  // its child "Text" shows the gemstones held
    eng::Ref<eng::Button> advBtn;
    eng::Ref<BattlePanel> battlePanel;  // looked up on every opening

    void Rigister() override;
    // The back key presses 关闭: the battle goes on without a rally.
    bool OnBackKey() override { return PressIfShown(closeBtn); }
    // Lights the hero's rally glow.
    void ShowBuff();

    // Buttons.
    void OnClose();
    void OnBuy();
    void OnLookAdv();

    void Read(eng::FieldReader& r) override;

private:
    // Doubles the basic attack's damage for the rest of the battle, closes and resumes.
    void Rally();
};
