#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "game/framework/IResetable.h"

// An enemy's hit-point bar. It keeps its own count, separate from the enemy's statistics, and is
// lowered only when the troop's code asks; it never rises again during the enemy's life.
class EnemyView : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(EnemyView)

    // The bar: an image whose fill amount shows the share left.
    eng::Ref<eng::Image> blood;

    // Fills the bar: current and full value both `_hp`.
    void Init(float _hp);
    // Lowers the count by `damage` (not below 0) and the bar with it.
    void UpdateUI(float damage);
    void onReset() override {}

    float CurrHp() const { return currHp; }
    float Hp() const { return m_hp; }

    void Awake() override;
    void Read(eng::FieldReader& r) override;
    void Describe(eng::PropertyWriter& w) const override;

private:
    void ShowFill();

    float currHp = 0;
    float m_hp = 0;
};
