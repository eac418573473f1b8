/*
 * Supplies the traits that turn the shared elemental cast into thunder; the class adds no steps of
 * its own, so each cast runs entirely through the base's CastEffect.
 */
#include "game/skills/Lei.h"

#include "game/data/Define.h"

namespace {

// How thunder differs from the other elements.
constexpr ElementSkill::Traits kLei{
    .type = SkillType::Lei,
    .targets = ElementSkill::Targets::AroundRandomEnemy,
    .sweep = ElementSkill::SweepStarts::BeforeRequest,
    .delivery = ElementSkill::Delivery::OneRollForAll,
    .handBack = 1.0f,
    .sound = &Define::Audio_lei,
};

}  // namespace

Lei::Lei(std::shared_ptr<SkillData> data) : ElementSkill(kLei, std::move(data)) {}

void Lei::CreateLeiEffect() {
    CastEffect();
}
