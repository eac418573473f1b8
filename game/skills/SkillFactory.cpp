/*
 * Turns a skill type into a live skill: it checks the type, finds the starting row, copies it into
 * a pooled record and hands that record to the new object.
 */
#include "game/skills/SkillFactory.h"

#include <string>

#include "engine/base/Log.h"
#include "game/battle/ClassPoolMgr.h"
#include "game/data/DataMgr.h"
#include "game/skills/Bing.h"
#include "game/skills/Feng.h"
#include "game/skills/Huo.h"
#include "game/skills/Lei.h"
#include "game/skills/PuGong.h"
#include "game/skills/Tu.h"

std::shared_ptr<ISkill> SkillFactory::CreatSkill(SkillType type) {
    if (!SkillTypeFromInt(ToInt(type))) return nullptr;
    const SkillData* row = DataMgr::Instance().GetSkillDataById(1, ToInt(type));
    if (!row) {
        eng::Log::Error("skillInfo: no level-1 row (id 1) for " + std::string(NameOf(type)));
        return nullptr;
    }
    // The copy matters: upgrades write into the skill's record, and sharing the table row would
    // carry them into later battles.
    std::shared_ptr<SkillData> data = ClassPoolMgr::Instance().SpawnSkillData();
    *data = *row;
    // Every type needs its own case here; one without a case falls through to the null return
    // below.
    switch (type) {
        case SkillType::PuGong:
            return std::make_shared<PuGong>(std::move(data));
        case SkillType::Lei:
            return std::make_shared<Lei>(std::move(data));
        case SkillType::Feng:
            return std::make_shared<Feng>(std::move(data));
        case SkillType::Tu:
            return std::make_shared<Tu>(std::move(data));
        case SkillType::Bing:
            return std::make_shared<Bing>(std::move(data));
        case SkillType::Huo:
            return std::make_shared<Huo>(std::move(data));
    }
    return nullptr;
}
