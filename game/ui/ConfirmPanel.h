#pragma once
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/framework/BaseUI.h"

// A question with 确定 and 取消 over whatever is shown: asked before a battle is left and before
// the game closes. Each answer hides the panel, then runs what the asker gave for it.
class ConfirmPanel : public BaseUI {
public:
    ENG_COMPONENT(ConfirmPanel)

    eng::Ref<eng::Label> text;
    eng::Ref<eng::Button> okBtn, cancelBtn;

    // Shows the panel with `question`; `onOk` or `onCancel` (either may be empty) runs once the
    // player has answered. A question asked while another is open replaces it.
    static void Ask(const std::string& question, std::function<void()> onOk, std::function<void()> onCancel);

    void Rigister() override;
    void UnRigister() override;
    // The back key answers 取消.
    bool OnBackKey() override;

    void Read(eng::FieldReader& r) override;

private:
    void Answer(bool ok);

    std::function<void()> m_onOk, m_onCancel;
};
