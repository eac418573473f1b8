#pragma once
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

// The loading screen: the game's name and a progress bar while the configuration tables and the
// menus' first templates load. Once everything is in it fades away over the main panel at once,
// and lets taps through to the menu from the moment it starts fading. When the tables arrive
// damaged it stays, covering the menu, says so plainly and offers a way out of the game.
class LoadingPanel : public eng::Component {
public:
    ENG_COMPONENT(LoadingPanel)

    eng::Ref<eng::Image> progressBar;   // filled as the loads come in
    eng::Ref<eng::Label> progressText;  // "正在加载 67%"
    eng::Ref<eng::Label> damagedText;   // the message about damaged data, hidden until needed
    eng::Ref<eng::Button> quitBtn;      // under the message: leaves the game
    eng::NodeRef progressGroup;         // the bar and its text, hidden when the data is damaged
    eng::Ref<eng::CanvasGroup> fade;    // the whole screen's opacity while it goes
    std::vector<std::string> preload;   // node templates loaded (and cached) before the menu shows
    float fadeTime = 0.15f;             // seconds the fade takes once everything is in

    // What has arrived, from 0 to 1: the three tables and the preloaded templates.
    float Progress() const;
    // The tables have all arrived and one of them is damaged: the screen stays with its message.
    bool ShowsDamage() const { return m_damaged; }

    void Awake() override;
    void Update() override;
    void Read(eng::FieldReader& r) override;

private:
    void ShowDamage();
    // Once everything is in and the tables are sound, the fade starts at once, in the frame the
    // last load arrived, not in the next frame's update.
    void FadeOnceAllIn();
    void StartFade();

    int m_templatesIn = 0;
    float m_shown = 0;    // the bar's value, easing towards Progress()
    float m_fading = -1;  // seconds into the fade, or -1 before it
    bool m_damaged = false;
};
