#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "game/framework/IResetable.h"

// The thin hit-point bar over a troop's head. It stays hidden while the troop is unhurt and is
// moved only when the troop's hit points change, never by the frame loop, so a field of unhurt
// troops costs nothing. The leader keeps its own bar (EnemyView) and has none of these.
class HealthBar : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(HealthBar)

    eng::NodeRef bar;           // the whole bar, hidden at full health
    eng::Ref<eng::Image> fill;  // its filled part: hit points left / full

    // The troop's hit points are now `currHp` of `hp`: the bar shows while some are lost and the
    // troop still lives.
    void Show(float currHp, float hp);
    // A node handed out again starts unhurt.
    void onReset() override;

    bool Shown() const;
    float Fill() const;

    void Awake() override;
    void Read(eng::FieldReader& r) override;
    void Describe(eng::PropertyWriter& w) const override;
};
