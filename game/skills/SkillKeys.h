#pragma once
#include <string>

// The skills' event keys, node templates and fixed texts, written once. The hit events are the
// SkillType member names ("PuGong", "Lei", ...), given by NameOf.
class SkillKeys {
public:
    SkillKeys() = delete;

    // Events the skills send (payload in brackets).
    static inline const std::string Event_AddNewSkill{"AddNewSkill"};  // SkillData: a skill joined
    static inline const std::string Event_AddSkill{"AddSkill"};        // SkillData: a skill (re)registered
    static inline const std::string Event_SkillItemCD{"SkillItemCD"};  // SkillType: its icon starts the sweep
    static inline const std::string Event_BulletCount{"BulletCount"};  // int: bullets left in the magazine
    static inline const std::string Event_AutoAttackUI{"AutoAttackUI"};  // bool: automatic fire is on
    // std::string: the hero figure's animation to play ("3" is the shot).
    static inline const std::string Event_PlayAttackAnimation{"PlayAttackAnimation"};
    // Events the skills listen to.
    static inline const std::string Event_ClickScreen{"ClickScreen"};  // eng::Vec3: a tap, in world space
    static inline const std::string Event_autoAttack{"autoAttack"};    // bool: the mode switch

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
