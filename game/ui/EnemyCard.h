#pragma once
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/data/GameTypes.h"

// A card of the enemy introduction: the picture and name of one troop type; a tap opens its
// detail view.
class EnemyCard : public eng::Component {
public:
    ENG_COMPONENT(EnemyCard)

    eng::Ref<eng::Button> cardBtn;
    eng::Ref<eng::Label> nameText;  // on the card's ribbon
    CharactorType type = CharactorType::Infantry;

    // Shows `type`; a tap calls `cb` with it.
    void Init(CharactorType type, std::function<void(CharactorType)> cb);
    // Writes the troop's name on the ribbon.
    void ShowName(const std::string& name);

    void Read(eng::FieldReader& r) override;
};
