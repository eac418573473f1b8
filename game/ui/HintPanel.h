#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/framework/BaseUI.h"

// One first-battle hint over everything else: a short text in a bubble, placed where the hint
// points. A tap anywhere (the whole screen is its button) or the back key puts it away; the tap goes
// no further. The texts and places are rows of the panel's template, by hint id.
class HintPanel : public BaseUI {
public:
    ENG_COMPONENT(HintPanel)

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
    // Hides the panel.
    void Dismiss();
    bool OnBackKey() override;

    void Read(eng::FieldReader& r) override;

private:
    std::string m_current;
};
