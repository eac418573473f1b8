#pragma once
#include <memory>

#include "game/skills/ElementSkill.h"

// Earth: a stone rolls in from the left edge at the height of one of the enemies in a band across the field
// and strikes each one it touches, up to maxpeople.
class Tu : public ElementSkill {
public:
    explicit Tu(std::shared_ptr<SkillData> data);

    void CreateTuEffect();

    // The shared ready flag, under the name the game gives it for this element.
    bool isAtt() const { return Ready(); }
    void SetisAtt(bool value) { SetReady(value); }

protected:
    void Cast() override { CreateTuEffect(); }
};
