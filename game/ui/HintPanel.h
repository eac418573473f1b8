#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/framework/BaseUI.h"

// One first-battle hint over everything else: a short text in a bubble, placed where the hint
// points. A tap anywhere (the whole screen is its button) or the back key puts it away; the tap goes
// no further. For its first kGuardSeconds of real time it takes taps and the back key and does
// nothing with them, so that a tap the player meant for the field cannot put it away unread; once it
// has stood that long it is marked seen for good. The texts and places are rows of the panel's
// template, by hint id.
class HintPanel : public BaseUI {
public:
    ENG_COMPONENT(HintPanel)

    static constexpr double kGuardSeconds = 0.6;

    struct Hint {
        std::string id;
        std::string text;
        eng::Vec2 pos;  // the bubble's place in the panel
    };

    eng::Ref<eng::Button> dismissBtn;  // covers the screen
    eng::Ref<eng::Label> text;
    eng::NodeRef bubble;
    std::vector<Hint> hints;

    void Rigister() override;
    // Shows the hint of that id; false (and nothing shown) for an id the template has no row for.
    bool ShowHint(const std::string& id);
    // The hint shown, or "" when the panel is hidden.
    const std::string& Current() const;
    // Hides the panel, unless it is still within its guard time.
    void Dismiss();
    bool OnBackKey() override;
    // Marks the hint seen once it has stood its guard time.
    void OnUpdate() override;

    void Read(eng::FieldReader& r) override;

private:
    // The hint has been shown for its guard time; it is then marked seen.
    bool Stood();

    std::string m_current;
    double m_shownAt = 0;  // real time when it was shown
    bool m_marked = false;
};
