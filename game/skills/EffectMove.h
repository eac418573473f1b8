#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "game/framework/IResetable.h"
#include "game/skills/ContactStrike.h"

class BaseEnemy;
struct SkillData;

// The earth skill's rolling stone: it rolls right along the height it was launched at and strikes
// each of its candidates it touches once, until it has struck the skill's maxpeople or has rolled
// off the field; either way it hands its node back to the pool itself.
class EffectMove : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(EffectMove)

    static constexpr float kSpeed = 2;     // world units per second, to the right
    static constexpr float kReach = 0.5f;  // world units
    static constexpr float kExitX = 800;   // local x where it has left the field

    // Launches the stone at `list` for the skill whose live parameters are `data`.
    void Init(std::vector<std::shared_ptr<BaseEnemy>> list, std::shared_ptr<SkillData> data);
    // Handed out again by the pool: at the parent's origin, unrotated, nothing to strike.
    void onReset() override;
    void Update() override;

    const ContactStrike& Strike() const { return m_strike; }
    bool HandedBack() const { return m_handedBack; }

private:
    void HandBack();

    ContactStrike m_strike;
    // Once handed back the stone waits for the pool: asking again every frame would restart the
    // pool's wait each time, and the stone would never be taken back.
    bool m_handedBack = false;
};
