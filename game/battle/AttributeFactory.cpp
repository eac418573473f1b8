#include "game/battle/AttributeFactory.h"

#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "game/data/DataMgr.h"
#include "game/enemies/ArchersAttri.h"
#include "game/enemies/ArtilleryAttri.h"
#include "game/enemies/BallistaAttri.h"
#include "game/enemies/CavalryAttri.h"
#include "game/enemies/DrummingAttri.h"
#include "game/enemies/HypaspistAttri.h"
#include "game/enemies/InfantryAttri.h"
#include "game/enemies/LeaderAttri.h"

namespace {

// One troop type's factors over the table row; no interval or range keeps the class's own.
struct Factors {
    float hp;
    float att;
    float runSpeed;
    std::optional<float> attInterval;
    std::optional<float> attRange;
};

template <class T>
std::shared_ptr<EnemyAttribute> Make(const EnemyData& row, const Factors& f) {
    auto attri = std::make_shared<T>();
    attri->SetHp(row.hp * f.hp);
    attri->currHp = row.hp * f.hp;
    attri->Att = row.att * f.att;
    attri->SetRunSpeed(f.runSpeed);
    if (f.attInterval) attri->Att_Interval = *f.attInterval;
    if (f.attRange) attri->Att_Range = *f.attRange;
    return attri;
}

}  // namespace

std::shared_ptr<EnemyAttribute> AttributeFactory::CreatCharacter(CharactorType type, int id) const {
    const EnemyData* row = DataMgr::Instance().GetEnemyDataById(id);
    if (!row) {
        eng::Log::Error("enemyInfo: no enemy row with id " + std::to_string(id));
        return nullptr;
    }
    switch (type) {
        case CharactorType::Infantry:
            return Make<InfantryAttri>(*row, {1.0f, 1.0f, 0.3f, std::nullopt, std::nullopt});
        case CharactorType::Cavalry:
            return Make<CavalryAttri>(*row, {1.1f, 1.2f, 0.5f, std::nullopt, std::nullopt});
        case CharactorType::Hypaspist:
            return Make<HypaspistAttri>(*row, {1.3f, 0.3f, 0.2f, std::nullopt, std::nullopt});
        case CharactorType::Artillery:
            return Make<ArtilleryAttri>(*row, {0.8f, 15.0f, 2.0f, std::nullopt, std::nullopt});
        case CharactorType::Archers:
            return Make<ArchersAttri>(*row, {0.5f, 5.0f, 0.2f, 2.0f, 700.0f});
        case CharactorType::Drumming:
            return Make<DrummingAttri>(*row, {0.2f, 5.0f, 0.4f, 3.0f, 100.0f});
        case CharactorType::Ballista:
            return Make<BallistaAttri>(*row, {1.0f, 10.0f, 0.5f, 3.0f, 800.0f});
        case CharactorType::Leader:
            return Make<LeaderAttri>(*row, {10.0f, 10.0f, 0.3f, 1.5f, std::nullopt});
        case CharactorType::Balloon:
        case CharactorType::Tunnel:
        case CharactorType::Ancient:
            break;
    }
    eng::Log::Error("no statistics class for troop type " + std::to_string(ToInt(type)));
    return nullptr;
}
