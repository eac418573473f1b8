#pragma once
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/GameTypes.h"
#include "game/framework/BaseUI.h"

namespace eng {
class Template;
}

// Introduces the troop types of the selected level: one card per type, a line with each type and
// its level, the icons of the skills suggested against them and a random tip. A card opens a
// detail view of its type.
class PromptPanel : public BaseUI {
public:
    ENG_COMPONENT(PromptPanel)

    // Where a card goes: three in the top row, the rest in the row below.
    static eng::Vec2 CardPosition(int cardIndex);
    static constexpr float kIconSpacing = 100;

    eng::NodeRef carRoot;        // the cards
    eng::NodeRef skillIconRoot;  // the suggested-skill icons
    eng::Ref<eng::Button> closeBtn, subCloseBtn;
    eng::Ref<eng::Label> desText, tipText;
    eng::NodeRef secondWind;  // the detail view
    eng::Ref<eng::Image> img;
    eng::Ref<eng::Label> des, iconName;

    int Cardindex = 0;                // cards placed so far
    int Iconindex = 0;                // icons placed so far
    std::vector<std::string> filter;  // suggested icons already placed

    // The room the cards have: carRoot is scaled down (never up) so that all of them fit, and kept
    // centred under its place in the layout.
    eng::Vec2 cardArea{660, 470};

    void Rigister() override { Init(); }
    // Forgets the counters and the icon filter (closeBtn destroys the cards and icons).
    void UnRigister() override;
    // The back key closes the open troop description first, then the panel.
    bool OnBackKey() override { return PressIfShown(subCloseBtn) || PressIfShown(closeBtn); }
    void Init();
    void CreateCard(CharactorType type);
    void CreateIcon(CharactorType type);
    // The detail view of a tapped card.
    void OpenSecondWind(CharactorType type);

    void Read(eng::FieldReader& r) override;

private:
    void PlaceCard(const eng::Template& templ, CharactorType type);
    void PlaceIcon(const eng::Template& templ, const std::string& sprite);
    // Puts the sprite in the image once it has loaded (sized to the sprite when asked).
    static void ShowSprite(eng::Image* image, const std::string& sprite, const std::string& atlas,
                           bool nativeSize);
    void RememberHomes();
    void FitCards();
    void CentreIcons();
    // Still the same showing of the panel: a template that arrives after the panel was closed or
    // shown anew places nothing.
    bool SameShowing(int showing) const { return showing == m_showing && GetNode()->ActiveInHierarchy(); }

    int m_showing = 0;
    bool m_homesKnown = false;
    eng::Vec3 m_cardHome, m_iconHome;
};
