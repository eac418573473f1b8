#pragma once
#include <string>

#include "engine/base/Math.h"
#include "game/data/GameTypes.h"
#include "game/framework/EventKey.h"

struct SkillData;

// The skills' event keys, node templates and fixed texts, written once.
class SkillKeys {
public:
    SkillKeys() = delete;

    // Events the skills send, each stating its payload.
    static constexpr EventKey<SkillData> Event_AddNewSkill{"AddNewSkill"};  // a skill joined
    static constexpr EventKey<SkillData> Event_AddSkill{"AddSkill"};        // a skill (re)registered
    static constexpr EventKey<SkillType> Event_SkillItemCD{"SkillItemCD"};  // its icon starts the sweep
    static constexpr EventKey<int> Event_BulletCount{"BulletCount"};        // bullets left in the magazine
    static constexpr EventKey<bool> Event_AutoAttackUI{"AutoAttackUI"};     // automatic fire is on
    // The hero figure's animation to play ("3" is the shot).
    static constexpr EventKey<std::string> Event_PlayAttackAnimation{"PlayAttackAnimation"};
    // Events the skills listen to.
    static constexpr EventKey<eng::Vec3> Event_ClickScreen{"ClickScreen"};  // a tap, in world space
    static constexpr EventKey<bool> Event_autoAttack{"autoAttack"};         // the mode switch

    // The hero figure's shooting animation.
    static inline const std::string Animation_Shoot{"3"};

    // Node templates of the basic attack.
    static inline const std::string Template_Click{"click"};  // the tap marker
    static inline const std::string Template_Hit{"hit"};      // the spark on a struck enemy

    // Upgrade card texts.
    static inline const std::string Card_Unlock{"解锁技能"};
    static inline const std::string Card_Att{"伤害:{0}级\n\n伤害提升至{1}-{2}点"};
    static inline const std::string Card_Range{"范围:{0}级\n\n伤害范围提升至{1}米"};
    static inline const std::string Card_CoolDown{"冷却:{0}级\n\n冷却时间缩减至{1}秒"};
    static inline const std::string Card_MaxPeople{"最大人数:{0}级\n\n最大伤害人数{1}"};
};
