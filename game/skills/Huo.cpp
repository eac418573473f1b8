/*
 * Supplies the fire traits and routes the cast into the shared one, which strikes all targets with
 * one roll as the effect appears and collects its node after 1.1 seconds.
 */
#include "game/skills/Huo.h"

#include "game/data/Define.h"

namespace {

// How fire differs from the other elements.
constexpr ElementSkill::Traits kHuo{
    .type = SkillType::Huo,
    .targets = ElementSkill::Targets::AroundRandomEnemy,
    .sweep = ElementSkill::SweepStarts::OnArrival,
    .delivery = ElementSkill::Delivery::OneRollForAll,
    .handBack = 1.1f,
    .sound = &Define::Audio_huo,
};

}  // namespace

// Only a reference to kHuo is kept, so it must not become a local or temporary.
Huo::Huo(std::shared_ptr<SkillData> data) : ElementSkill(kHuo, std::move(data)) {}

void Huo::CreateHuoEffect() {
    CastEffect();
}
