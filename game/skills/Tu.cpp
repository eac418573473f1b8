#include "game/skills/Tu.h"

#include "game/data/Define.h"

namespace {

// How earth differs from the other elements.
constexpr ElementSkill::Traits kTu{
    .type = SkillType::Tu,
    .targets = ElementSkill::Targets::BandAroundRandomEnemy,
    .sweep = ElementSkill::SweepStarts::OnArrival,
    .delivery = ElementSkill::Delivery::RollingStone,
    .handBack = 0,  // it hands itself back: at maxpeople hits or off the field
    .sound = &Define::Audio_tu,
};

}  // namespace

Tu::Tu(std::shared_ptr<SkillData> data) : ElementSkill(kTu, std::move(data)) {}

void Tu::CreateTuEffect() {
    CastEffect();
}
