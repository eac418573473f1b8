#include "game/ui/EnemyCard.h"

#include "engine/scene/FieldReader.h"

void EnemyCard::Init(CharactorType cardType, std::function<void(CharactorType)> cb) {
    type = cardType;
    eng::Button* b = cardBtn.get();
    if (!b) return;
    b->RemoveAllListeners();
    b->AddListener([this, cb = std::move(cb)] {
        if (cb) cb(type);
    });
}

void EnemyCard::Read(eng::FieldReader& r) {
    r.ComponentRef("cardBtn", cardBtn);
}
