/*
 * Supplies the wind traits and routes the cast into the shared one, which starts the whirlwind on
 * the effect node and has the pool collect it after 2 seconds.
 */
#include "game/skills/Feng.h"

#include "game/data/Define.h"

namespace {

// How wind differs from the other elements.
constexpr ElementSkill::Traits kFeng{
    .type = SkillType::Feng,
    .targets = ElementSkill::Targets::AroundRandomEnemy,
    .sweep = ElementSkill::SweepStarts::OnArrival,
    .delivery = ElementSkill::Delivery::Whirlwind,
    .handBack = 2.0f,
    .sound = &Define::Audio_feng,
};

}  // namespace

// The base stores a reference to kFeng, so the table has to outlive every Feng.
Feng::Feng(std::shared_ptr<SkillData> data) : ElementSkill(kFeng, std::move(data)) {}

void Feng::CreateFengEffect() {
    CastEffect();
}
