#include "game/battle/ClassPoolMgr.h"

#include <string>
#include <typeinfo>

#include "engine/base/Log.h"
#include "game/enemies/Archers.h"
#include "game/enemies/Artillery.h"
#include "game/enemies/Ballista.h"
#include "game/enemies/Cavalry.h"
#include "game/enemies/Drumming.h"
#include "game/enemies/Hypaspist.h"
#include "game/enemies/Infantry.h"
#include "game/enemies/Leader.h"

namespace {

template <class T>
std::shared_ptr<BaseEnemy> SpawnFrom(const std::unique_ptr<ClassObjectPool<T>>& pool) {
    if (!pool) {
        eng::Log::Error("ClassPoolMgr: the pools are not made yet");
        return nullptr;
    }
    return pool->Spawn();
}

// Stacks `chara` in `pool` when it is exactly a T (a class derived from T does not count).
template <class T>
bool RecycleInto(const std::unique_ptr<ClassObjectPool<T>>& pool, const std::shared_ptr<BaseEnemy>& chara) {
    const BaseEnemy& enemy = *chara;
    if (typeid(enemy) != typeid(T)) return false;
    if (pool) pool->Recycle(std::static_pointer_cast<T>(chara));
    return true;
}

}  // namespace

ClassPoolMgr::ClassPoolMgr() = default;
ClassPoolMgr::~ClassPoolMgr() = default;

void ClassPoolMgr::Init() {
    InfantryPool = std::make_unique<ClassObjectPool<Infantry>>(kInfantryCount);
    CavalryPool = std::make_unique<ClassObjectPool<Cavalry>>(kCavalryCount);
    HypaspistPool = std::make_unique<ClassObjectPool<Hypaspist>>(kHypaspistCount);
    LeaderPool = std::make_unique<ClassObjectPool<Leader>>(kLeaderCount);
    ArtilleryPool = std::make_unique<ClassObjectPool<Artillery>>(kArtilleryCount);
    ArchersPool = std::make_unique<ClassObjectPool<Archers>>(kArchersCount);
    SkillDataPool = std::make_unique<ClassObjectPool<SkillData>>(kSkillDataCount);
    DrummingPool = std::make_unique<ClassObjectPool<Drumming>>(kDrummingCount);
    BallistaPool = std::make_unique<ClassObjectPool<Ballista>>(kBallistaCount);
}

std::shared_ptr<BaseEnemy> ClassPoolMgr::SpawnEnemy(CharactorType type) {
    switch (type) {
        case CharactorType::Infantry:
            return SpawnFrom(InfantryPool);
        case CharactorType::Cavalry:
            return SpawnFrom(CavalryPool);
        case CharactorType::Hypaspist:
            return SpawnFrom(HypaspistPool);
        case CharactorType::Artillery:
            return SpawnFrom(ArtilleryPool);
        case CharactorType::Archers:
            return SpawnFrom(ArchersPool);
        case CharactorType::Drumming:
            return SpawnFrom(DrummingPool);
        case CharactorType::Ballista:
            return SpawnFrom(BallistaPool);
        case CharactorType::Leader:
            return SpawnFrom(LeaderPool);
        case CharactorType::Balloon:
        case CharactorType::Tunnel:
        case CharactorType::Ancient:
            break;
    }
    eng::Log::Error("ClassPoolMgr: no troop class for type " + std::to_string(ToInt(type)) + " (" +
                    std::string(NameOf(type)) + ")");
    return nullptr;
}

void ClassPoolMgr::RecycleEnemy(const std::shared_ptr<BaseEnemy>& chara) {
    if (!chara) return;
    // Tested in this order; an object of any other class is ignored.
    RecycleInto(InfantryPool, chara) || RecycleInto(CavalryPool, chara) ||
        RecycleInto(HypaspistPool, chara) || RecycleInto(LeaderPool, chara) ||
        RecycleInto(ArtilleryPool, chara) || RecycleInto(ArchersPool, chara) ||
        RecycleInto(DrummingPool, chara) || RecycleInto(BallistaPool, chara);
}

std::shared_ptr<SkillData> ClassPoolMgr::SpawnSkillData() {
    if (!SkillDataPool) {
        eng::Log::Error("ClassPoolMgr: the pools are not made yet");
        return std::make_shared<SkillData>();
    }
    return SkillDataPool->Spawn();
}

void ClassPoolMgr::RecycleSkillData(std::shared_ptr<SkillData> data) {
    if (SkillDataPool) SkillDataPool->Recycle(std::move(data));
}
