#include "game/enemies/EnemyView.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/PropertyWriter.h"
#include "game/enemies/EffectRoom.h"

void EnemyView::Awake() {
    MakeEffectRoom(GetNode());
}

void EnemyView::Init(float _hp) {
    currHp = _hp;
    m_hp = _hp;
    // A node handed out again starts with a full bar, not with its last owner's.
    ShowFill();
}

void EnemyView::UpdateUI(float damage) {
    float left = currHp - damage;
    currHp = left > 0 ? left : 0;
    ShowFill();
}

void EnemyView::ShowFill() {
    if (eng::Image* bar = blood.get()) bar->SetFillAmount(m_hp > 0 ? currHp / m_hp : 0);
}

void EnemyView::Read(eng::FieldReader& r) {
    r.ComponentRef("blood", blood);
}

void EnemyView::Describe(eng::PropertyWriter& w) const {
    w.Set("currHp", currHp);
    w.Set("Hp", m_hp);
}
