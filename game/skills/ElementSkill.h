#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "game/skills/ISkill.h"

namespace eng {
class Template;
}

// What the five elemental skills share: a ready flag set at construction, a cooldown timer, a
// target query to the enemy manager, an effect node from the pool chosen by the skill's max-people
// level, and hits sent to the enemies as the event named after the skill's type. Each element
// states its differences as a table of Traits in its own file.
class ElementSkill : public ISkill, public eng::Object {
public:
    // Whom a cast aims at.
    enum class Targets {
        AroundRandomEnemy,      // within range of a random enemy, up to maxpeople + 1
        BandAroundRandomEnemy,  // every enemy within range of a random one's height
    };
    // When the skill's icon starts its cooldown sweep.
    enum class SweepStarts {
        BeforeRequest,  // as soon as a cast finds targets, even if the effect never arrives
        OnArrival,      // when the effect's template has arrived
    };
    // How the effect delivers the damage.
    enum class Delivery {
        OneRollForAll,  // placed on the first target; one damage roll strikes every target at once
        Whirlwind,      // placed on the first target, circles there and strikes on contact
        RollingStone,   // starts at the left edge at a target's height and strikes on contact
    };
    struct Traits {
        SkillType type;
        Targets targets;
        SweepStarts sweep;
        Delivery delivery;
        float handBack;            // seconds the effect shows; 0: the effect hands itself back
        const std::string* sound;  // sound effect played when the effect arrives
    };

    // The stone's start, in the effect root's local x.
    static constexpr float kStoneStartX = -500;

    const Traits& GetTraits() const { return m_traits; }

    std::shared_ptr<SkillData> _data() const override { return m_data; }
    void Set_data(std::shared_ptr<SkillData> data) override { m_data = std::move(data); }
    SkillType _type() const override { return m_traits.type; }
    std::vector<std::shared_ptr<BaseEnemy>> GetEnemys() override;
    // GetEnemys written into `list` (emptied first).
    void FindEnemies(std::vector<std::shared_ptr<BaseEnemy>>& list);
    // A ready skill casts; every `cooldown` seconds it becomes ready again. A cast that finds
    // nobody still spends the ready flag.
    void FrameExecute() override;
    eng::Node* _caster() const override;
    float timer() const override { return m_timer; }
    void Settimer(float value) override { m_timer = value; }

protected:
    ElementSkill(const Traits& traits, std::shared_ptr<SkillData> data);

    // The element's own cast method, named as the game names it.
    virtual void Cast() = 0;
    // The shared cast: targets, cooldown sweep, effect template; the rest when it arrives.
    void CastEffect();
    bool Ready() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }

private:
    static void SoftenFlash(eng::Node& effect);
    void OnEffectArrived(const std::string& key, const std::shared_ptr<eng::Template>& templ,
                         const std::vector<std::shared_ptr<BaseEnemy>>& list);

    const Traits& m_traits;
    std::shared_ptr<SkillData> m_data;
    float m_timer = 0;
    bool m_ready = true;  // a new skill casts on its first frame
};
