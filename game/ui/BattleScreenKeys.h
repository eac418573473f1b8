#pragma once
#include <string>

// The battle screens' panel and template names, texts and fixed values that more than one of
// their classes uses, written once (the events are in BattleKeys and SkillKeys).
class BattleScreenKeys {
public:
    BattleScreenKeys() = delete;

    static inline const std::string Panel_Hearten{"HeartenPanel"};
    static inline const std::string Panel_Pause{"PausePanel"};
    static inline const std::string Panel_Hint{"HintPanel"};

    static inline const std::string Template_SkillItem{"skillItem"};
    static inline const std::string Atlas_Ui{"ui"};

    // The hero figure's idle (looping) and hero-skill animations (the shot is in SkillKeys).
    static inline const std::string Anim_Idle{"1"};
    static inline const std::string Anim_HeroSkill{"2"};

    // Toasts.
    static inline const std::string Msg_AutoMode{"当前为自动攻击模式"};
    static inline const std::string Msg_ManualMode{"当前为手动攻击模式"};
    static inline const std::string Msg_NoRage{"怒气不足"};
    static inline const std::string Msg_NoReward{"未获得奖励，请重试"};
    static inline const std::string Msg_NoGemstone{"宝石不够"};
    static inline const std::string Msg_NoExtrasInDaily{"每日挑战中不可使用"};
    static inline const std::string Msg_Rallied{"普攻伤害+200%"};

    // The question before leaving a battle.
    static inline const std::string Ask_LeaveBattle{"确定退出战斗？本局奖励将不会获得。"};

    static constexpr float kMaxPower = 20;  // rage needed for the hero skill
};
