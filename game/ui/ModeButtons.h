#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

// The main panel's two other ways to play: the daily challenge (每日挑战), open to everyone, and
// the endless defence (无尽守城), shown once the last level has been cleared; with a line of their
// records under them. Refreshed whenever the main panel shows.
class ModeButtons : public eng::Component {
public:
    ENG_COMPONENT(ModeButtons)

    eng::Ref<eng::Button> dailyBtn, endlessBtn;
    eng::Ref<eng::Label> modeInfo;

    void OnEnable() override;
    void Read(eng::FieldReader& r) override;

    // The daily's and the endless best's line, as shown under the buttons.
    static std::string InfoText();
    // The endless defence is open: the campaign's last level has been cleared.
    static bool EndlessOpen();
};
