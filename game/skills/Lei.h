#pragma once
#include <memory>

#include "game/skills/ElementSkill.h"

// Thunder: a bolt falls on the first of the enemies around a random one, and all of them take one and the
// same hit.
class Lei : public ElementSkill {
public:
    explicit Lei(std::shared_ptr<SkillData> data);

    void CreateLeiEffect();

protected:
    void Cast() override { CreateLeiEffect(); }
};
