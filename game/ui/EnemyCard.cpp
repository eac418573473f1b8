/*
 * Ties a card's button to a callback. The tap handler reads `type` when the tap comes, so it
 * passes on the value the card holds then.
 */
#include "game/ui/EnemyCard.h"

#include "engine/scene/FieldReader.h"
#include "game/framework/Rebind.h"

void EnemyCard::Init(CharactorType cardType, std::function<void(CharactorType)> cb) {
    type = cardType;
    Rebind(cardBtn, [this, cb = std::move(cb)] {
        if (cb) cb(type);
    });
}

void EnemyCard::ShowName(const std::string& name) {
    if (eng::Label* label = nameText.get()) label->SetText(name);
}

void EnemyCard::Read(eng::FieldReader& r) {
    r.ComponentRef("cardBtn", cardBtn);
    r.ComponentRef("nameText", nameText);
}
