#pragma once
#include <string>

#include "engine/store/StoreKeeping.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/framework/BaseUI.h"

// The player's settings, each applied at once and remembered: the music and sound-effect volumes,
// the text size, the left-hand layout, vibration, softer flashes; in a web page also whether the
// browser keeps the player's progress. Below them the save code, to copy, and a field to import
// one. The list scrolls where the screen is too short for it.
class SettingPanel : public BaseUI {
public:
    ENG_COMPONENT(SettingPanel)

    eng::Ref<eng::Slider> musicSlider, sfxSlider;
    eng::Ref<eng::Button> okBtn;
    eng::Ref<eng::Label> storageText;  // hidden where the progress is a file of its own
    eng::Ref<eng::ScrollView> scroll;
    eng::Ref<eng::Toggle> textSize100, textSize125, textSize150;
    eng::Ref<eng::Toggle> leftHandToggle, vibrationToggle, softFlashToggle;
    eng::Ref<eng::Label> saveCodeText;
    eng::Ref<eng::Button> copyBtn, importBtn;
    eng::Ref<eng::InputField> importInput;

    // Shows the current settings and the save code, and binds every control.
    void Rigister() override;
    // Ends the offer of the code to a tap on 复制.
    void UnRigister() override;
    // While the browser has not answered the request to keep the progress, the text waits for it.
    void OnUpdate() override;
    // The back key closes the panel, as its button does.
    bool OnBackKey() override;

    // Imports `code` after the player has confirmed; a code that cannot be read is refused with
    // its message at once and nothing changes.
    void Import(const std::string& code);

    void Read(eng::FieldReader& r) override;

private:
    void ShowStoreKeeping();
    void ShowSettings();
    void ShowCode(const std::string& code);
    // The code's block as tall as its lines at the text size now (never less than the template
    // gives it), the import row and the list's end moved down by what it grew.
    void LayOutCode();

    // The template's heights and places the code's layout starts from, read the first time.
    struct CodeLayout {
        bool read = false;
        float codeHeight = 0, codeY = 0, importY = 0, contentHeight = 0;
    };
    CodeLayout m_codeLayout;

    eng::StoreKeeping m_keeping = eng::StoreKeeping::OwnFile;
};
