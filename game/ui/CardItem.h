#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/GameTypes.h"
#include "game/data/SkillUIData.h"

// One upgrade card of the selection panel: the card's icon and text, a "new" badge on unlock
// cards, and its own button, which hands the card's skill and upgrade to the panel's callback.
class CardItem : public eng::Component {
public:
    ENG_COMPONENT(CardItem)

    using ChoiceFn = std::function<void(SkillType, UpgradeType)>;

    std::optional<SkillUIData> _data;  // the card shown, as it was offered
    eng::Ref<eng::Image> skillIcon;
    eng::Ref<eng::Label> des;
    eng::Ref<eng::Label> nameText;  // the skill's name (and on an unlock card, what it does)
    ChoiceFn CallBcak;              // the panel's choice handler, or nothing
    eng::NodeRef newGo;             // the "new" badge

    // Shows `data` and binds the card's button (its earlier handlers cleared) to the callback.
    void InitData(const SkillUIData& data);
    void UpdateDes(const std::string& text);
    void UpdateName(const std::string& text);
    // Loads the icon from the "ui" atlas.
    void UpdateIcon(const std::string& iconName);
    // Forgets the card and the callback.
    void OnReSet();

    void Read(eng::FieldReader& r) override;

private:
    void OnClick();
};
