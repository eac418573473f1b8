#pragma once
#include <memory>

#include "game/skills/ElementSkill.h"

// Fire: flames rise on the first of the enemies around a random one, and all of them take one and the same
// hit.
class Huo : public ElementSkill {
public:
    explicit Huo(std::shared_ptr<SkillData> data);

    void CreateHuoEffect();

protected:
    void Cast() override { CreateHuoEffect(); }
};
