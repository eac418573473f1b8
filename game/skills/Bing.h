#pragma once
#include <memory>

#include "game/skills/ElementSkill.h"

// Ice: shards burst on the first of the enemies around a random one, and all of them take one and the same
// hit (its cast method carries thunder's name).
class Bing : public ElementSkill {
public:
    explicit Bing(std::shared_ptr<SkillData> data);

    void CreateLeiEffect();

protected:
    void Cast() override { CreateLeiEffect(); }
};
