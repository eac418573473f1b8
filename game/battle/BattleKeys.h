#pragma once
#include <string>

// The battle's event keys, node templates and pool keys, written once.
class BattleKeys {
public:
    BattleKeys() = delete;

    // Events (the hit events are the SkillType member names, the heal is Define::Event_DoZhiLiao).
    static inline const std::string Event_GameStart{"GameStart"};
    static inline const std::string Event_GetBackBattle{"GetBackBattle"};
    static inline const std::string Event_BackToMainPanel{"BackToMainPanel"};
    static inline const std::string Event_ReStartOrNext{"ReStartOrNext"};
    static inline const std::string Event_ReleaseHeroSkill{"ReleaseHeroSkill"};
    static inline const std::string Event_OnEnemyDoAttack{"OnEnemyDoAttack"};  // float damage to the wall
    static inline const std::string Event_EnemyDeath{"EnemyDeath"};            // int count, always 1

    // Node templates.
    static inline const std::string Template_Hud{"Hud"};            // floating number
    static inline const std::string Template_ZhuoShao{"zhuoshao"};  // burning
    static inline const std::string Template_TuCi{"tuci"};          // earth spikes
    static inline const std::string Template_ChuDian{"chudian"};    // electric shock
    static inline const std::string Template_ZhiLiao{"zhiliao"};    // healing
    static inline const std::string Template_FlyDeath{"flyDeath"};  // blown away by the wind
    static inline const std::string Template_Arrow{"arrow"};        // an enemy arrow
    static inline const std::string Template_ZhaoHuo{"zhaohuo"};    // the wall on fire
    static inline const std::string Template_Boom{"boom"};          // a bomber blowing up
    static inline const std::string Template_QiaoGu{"qiaogu"};      // a drum beat

    // Sprite atlas of the troop pictures.
    static inline const std::string Atlas_Card{"card"};
};
