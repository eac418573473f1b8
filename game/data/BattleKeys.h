#pragma once
#include <string>

#include "engine/base/Object.h"
#include "game/data/GameTypes.h"
#include "game/framework/EventKey.h"

// The battle's event keys, node templates and pool keys, written once.
class BattleKeys {
public:
    BattleKeys() = delete;

    // Events, each stating its payload (the heal is Define::Event_DoZhiLiao).
    static constexpr EventKey<> Event_GameStart{"GameStart"};
    static constexpr EventKey<> Event_GetBackBattle{"GetBackBattle"};
    static constexpr EventKey<> Event_BackToMainPanel{"BackToMainPanel"};
    static constexpr EventKey<> Event_ReStartOrNext{"ReStartOrNext"};
    static constexpr EventKey<> Event_ReleaseHeroSkill{"ReleaseHeroSkill"};
    static constexpr EventKey<float> Event_OnEnemyDoAttack{"OnEnemyDoAttack"};  // damage to the wall
    static constexpr EventKey<int> Event_EnemyDeath{"EnemyDeath"};              // kills, always 1
    // A skill's hit on an enemy: the struck enemy's node and the damage. Its key is the skill type's
    // member name ("PuGong", "Lei", ...); every live enemy hears it and the node's owner acts.
    static EventKey<eng::NodeRef, float> Event_Hit(SkillType type) {
        return EventKey<eng::NodeRef, float>(NameOf(type));
    }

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
