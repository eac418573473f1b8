/*
 * Drives a bar that is visible only on a wounded, living enemy, from values passed in on each
 * call, and hides it again on reset.
 */
#include "game/enemies/HealthBar.h"

#include <algorithm>

#include "engine/scene/FieldReader.h"
#include "engine/scene/PropertyWriter.h"
#include "game/enemies/EffectRoom.h"

void HealthBar::Show(float currHp, float hp) {
    // At 30 of 100 the bar shows 0.3; at 100 of 100, or at 0, it is hidden and its fill stays as
    // it was.
    bool hurt = hp > 0 && currHp > 0 && currHp < hp;
    if (eng::Node* n = bar.get()) n->SetActive(hurt);
    if (!hurt) return;
    if (eng::Image* part = fill.get()) part->SetFillAmount(std::clamp(currHp / hp, 0.0f, 1.0f));
}

void HealthBar::Awake() {
    MakeEffectRoom(GetNode());
}

void HealthBar::onReset() {
    if (eng::Node* n = bar.get()) n->SetActive(false);
}

bool HealthBar::Shown() const {
    const eng::Node* n = bar.get();
    return n && n->ActiveSelf();
}

float HealthBar::Fill() const {
    const eng::Image* part = fill.get();
    return part ? part->FillAmount() : 0;
}

void HealthBar::Read(eng::FieldReader& r) {
    r.NodeRefField("bar", bar);
    r.ComponentRef("fill", fill);
}

void HealthBar::Describe(eng::PropertyWriter& w) const {
    w.Set("shown", Shown());
    w.Set("fill", Fill());
}
