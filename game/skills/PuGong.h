#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "game/skills/ISkill.h"

namespace eng {
class Template;
}

// The basic attack, held from the start of every battle. In manual mode every tap fires one bullet
// toward the tapped point from a magazine; the last bullet sends it back to automatic mode while
// the magazine reloads. In automatic mode it fires by itself every half second at the enemy
// nearest the wall, when that enemy is within range above the wall.
//
//   state                  isAuto  _canAtt  a tap                        every frame
//   automatic, loaded      true    true     switches to manual, no shot  fires; reload runs, refills
//   automatic, reloading   true    false    ignored                      fires; reload runs
//   manual                 false   true     a shot; the last one goes    nothing
//                                           to automatic, reloading
//   manual, reloading      false   false    a shot (the count goes       reload runs; at its end
//                                           below 0); to automatic       back to manual
//
// It listens to "ClickScreen" and "autoAttack" for as long as it lives: the skill manager drops it
// at the end of the battle, so a basic attack of an earlier battle never reacts again.
class PuGong : public ISkill, public eng::Object {
public:
    static constexpr float kAutoPeriod = 0.5f;  // seconds between automatic shots
    static constexpr float kAimCone = 15;       // degrees either side of the aim
    static constexpr float kMaxTilt = 90;       // degrees a bullet may turn from straight up
    static constexpr float kBulletLife = 1.5f;  // seconds
    static constexpr float kMarkerLife = 1;     // seconds the tap marker shows

    bool isAuto = true;
    float autoTimer = 0;  // seconds toward the next automatic shot
    bool _canAtt = true;  // the magazine may be used
    int bulletCount = 0;  // bullets left in the magazine

    // Starts automatic and loaded, with the player's magazine; listens to taps and the mode switch.
    explicit PuGong(std::shared_ptr<SkillData> data);
    ~PuGong() override;
    PuGong(const PuGong&) = delete;
    PuGong& operator=(const PuGong&) = delete;

    std::shared_ptr<SkillData> _data() const override { return m_data; }
    void Set_data(std::shared_ptr<SkillData> data) override { m_data = std::move(data); }
    SkillType _type() const override { return SkillType::PuGong; }
    std::vector<std::shared_ptr<BaseEnemy>> GetEnemys() override { return {}; }
    void FrameExecute() override;
    eng::Node* _caster() const override;
    float timer() const override { return m_timer; }
    void Settimer(float value) override { m_timer = value; }

    // A tap at world point `p`.
    void OnClickScreenHandler(eng::Vec3 p);
    // The foremost enemy is within range above the arrow root (only the vertical gap counts).
    bool IsInRange();
    // `target` is within range above the arrow root, by the same measure.
    bool IsInRange(const BaseEnemy& target) const;
    // The foremost enemy, or none when the field is empty.
    std::shared_ptr<BaseEnemy> GetTarget();
    void AutoShoot();
    // A manual shot: the tap marker at `p`, then the bullet.
    void Shoot(eng::Vec3 p);
    // Fires a bullet from the arrow root toward world point `pos`, set up when its template arrives.
    void Attack(eng::Vec3 pos);
    // Every live enemy within the aim cone of `dir` seen from the arrow root, in the manager's order.
    void GetTargets(eng::Vec3 dir, std::vector<std::shared_ptr<BaseEnemy>>& targets);

    // The unit vector from `from` to `to`; zero when they are 1e-5 apart or closer.
    static eng::Vec3 Direction(eng::Vec3 from, eng::Vec3 to);
    // Degrees between two plane vectors, 0 to 180 (0 when either is too short to have a direction).
    static float Angle(eng::Vec2 a, eng::Vec2 b);
    // The world rotation about z that turns a bullet's up axis toward `dir`, never below horizontal.
    static float AimRotation(eng::Vec3 dir);

private:
    void Fire(const std::string& key, const std::shared_ptr<eng::Template>& templ, eng::Vec3 pos);

    std::shared_ptr<SkillData> m_data;
    float m_timer = 0;  // reload progress
};
