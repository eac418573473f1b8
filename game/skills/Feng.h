#pragma once
#include <memory>

#include "game/skills/ElementSkill.h"

// Wind: a whirlwind circles the first of the enemies around a random one and strikes whoever it touches, each
// with a roll of its own.
class Feng : public ElementSkill {
public:
    explicit Feng(std::shared_ptr<SkillData> data);

    void CreateFengEffect();

    // The shared ready flag, under the name the game gives it for this element.
    bool isAtt() const { return Ready(); }
    void SetisAtt(bool value) { SetReady(value); }

protected:
    void Cast() override { CreateFengEffect(); }
};
