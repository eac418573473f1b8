#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/data/GameTypes.h"
#include "game/framework/BaseUI.h"
#include "game/ui/CardItem.h"

// Shows the upgrade-card offer the skill manager has just drawn as up to three cards, lets the
// player pick one, applies it and resumes the battle. For its first 1.5 s a cover swallows taps,
// so that a tap meant for the battlefield picks no card; a rewarded video shows the same offer again.
class SkillSelectPanel : public BaseUI {
public:
    ENG_COMPONENT(SkillSelectPanel)

    static constexpr float kInputGuardSeconds = 1.5f;
    static constexpr size_t kCardCount = 3;

    eng::Ref<eng::Button> freshBtn;
    eng::NodeRef noClick;                      // the cover over the cards
    std::vector<eng::Ref<CardItem>> cardList;  // card i shows slot i of the offer

    // What a card says of its skill besides its text: the skill's name and, on an unlock card, what
    // the skill does. Kept in the panel's template, one row per elemental skill.
    struct SkillName {
        SkillType skill = SkillType::PuGong;
        std::string name;
        std::string effect;
    };
    std::vector<SkillName> skillNames;

    void Rigister() override;
    void UnRigister() override;
    // Fills the cards from the current offer (nothing is drawn anew); empty slots hide their cards.
    void LoadSkillData();
    // The refresh button: a rewarded video, then the same offer again.
    void OnLookAdv();
    // A card was chosen: the panel closes, the card takes effect and the battle resumes.
    void OnSkillItemClickHandler(SkillType key, UpgradeType tp);

    // The second label of a card for `skill`: its name, and on an unlock card its effect under it;
    // empty for a skill the table does not name.
    std::string CardName(SkillType skill, UpgradeType upgrade) const;

    void Read(eng::FieldReader& r) override;
};
