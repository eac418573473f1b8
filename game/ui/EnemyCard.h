#pragma once
#include <functional>

#include "engine/ui/Button.h"
#include "game/data/GameTypes.h"

// A card of the enemy introduction: the picture of one troop type; a tap opens its detail view.
class EnemyCard : public eng::Component {
public:
    ENG_COMPONENT(EnemyCard)

    eng::Ref<eng::Button> cardBtn;
    CharactorType type = CharactorType::Infantry;

    // Shows `type`; a tap calls `cb` with it.
    void Init(CharactorType type, std::function<void(CharactorType)> cb);

    void Read(eng::FieldReader& r) override;
};
