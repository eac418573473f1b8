/*
 * Supplies the ice traits and routes the cast into the shared one, where a single damage roll
 * strikes the whole target list and the effect node is collected after 1 second.
 */
#include "game/skills/Bing.h"

#include "game/data/Define.h"

namespace {

// How ice differs from the other elements.
constexpr ElementSkill::Traits kBing{
    .type = SkillType::Bing,
    .targets = ElementSkill::Targets::AroundRandomEnemy,
    .sweep = ElementSkill::SweepStarts::OnArrival,
    .delivery = ElementSkill::Delivery::OneRollForAll,
    .handBack = 1.0f,
    .sound = &Define::Audio_bing,
};

}  // namespace

// The base keeps a reference to kBing, not a copy, so the table must have static lifetime.
Bing::Bing(std::shared_ptr<SkillData> data) : ElementSkill(kBing, std::move(data)) {}

void Bing::CreateLeiEffect() {
    CastEffect();
}
