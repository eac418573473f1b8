/*
 * Builds the troop pools from the catalogue's descriptions and routes spawning and recycling
 * through them. Spawning picks a pool by troop type, while recycling offers the object to one pool
 * after another until one takes it. Init has to run first: before it, a troop spawn logs an error
 * and gives none.
 */
#include "game/battle/ClassPoolMgr.h"

#include <string>

#include "engine/base/Log.h"
#include "game/enemies/Archers.h"
#include "game/enemies/Artillery.h"
#include "game/enemies/Ballista.h"
#include "game/enemies/Cavalry.h"
#include "game/enemies/Drumming.h"
#include "game/enemies/Hypaspist.h"
#include "game/enemies/Infantry.h"
#include "game/enemies/Leader.h"
#include "game/enemies/TroopCatalogue.h"

ClassPoolMgr::ClassPoolMgr() = default;
ClassPoolMgr::~ClassPoolMgr() = default;

template <class T>
ClassObjectPool<T>* ClassPoolMgr::AddPool() {
    // The cast gives null when the description has no classes or makes a pool for another class
    // than T; in the latter case the pool still stays in m_troopPools.
    auto* pool = dynamic_cast<TroopPoolOf<T>*>(AddPool(T::kDescription));
    return pool ? &pool->objects : nullptr;
}

void ClassPoolMgr::Init() {
    // Clearing destroys the old pools, so the named pointers dangle until the lines below set them
    // again.
    m_troopPools.clear();
    InfantryPool = AddPool<Infantry>();
    CavalryPool = AddPool<Cavalry>();
    HypaspistPool = AddPool<Hypaspist>();
    LeaderPool = AddPool<Leader>();
    ArtilleryPool = AddPool<Artillery>();
    ArchersPool = AddPool<Archers>();
    SkillDataPool = std::make_unique<ClassObjectPool<SkillData>>(kSkillDataCount);
    DrummingPool = AddPool<Drumming>();
    BallistaPool = AddPool<Ballista>();
    // The types pooled above are skipped here, so each type keeps a single entry.
    for (const TroopDescription* troop : TroopCatalogue::All())
        if (troop->classes && !FindPool(troop->type)) AddPool(*troop);
}

TroopPool* ClassPoolMgr::AddPool(const TroopDescription& troop) {
    if (!troop.classes) return nullptr;
    // The entry owns the pool through a unique_ptr, so the raw pointer handed out stays valid when
    // the vector grows and moves its entries.
    m_troopPools.push_back({troop.type, troop.classes->makePool(troop.poolSize)});
    return m_troopPools.back().pool.get();
}

TroopPool* ClassPoolMgr::FindPool(CharactorType type) const {
    for (const Entry& entry : m_troopPools)
        if (entry.type == type) return entry.pool.get();
    return nullptr;
}

std::shared_ptr<BaseEnemy> ClassPoolMgr::SpawnEnemy(CharactorType type) {
    const TroopDescription* troop = TroopCatalogue::Find(type);
    if (!troop || !troop->classes) {
        eng::Log::Error("ClassPoolMgr: no troop class for type " + std::to_string(ToInt(type)) + " (" +
                        std::string(NameOf(type)) + ")");
        return nullptr;
    }
    TroopPool* pool = FindPool(type);
    if (!pool) {
        eng::Log::Error("ClassPoolMgr: the pools are not made yet");
        return nullptr;
    }
    return pool->Spawn();
}

void ClassPoolMgr::RecycleEnemy(const std::shared_ptr<BaseEnemy>& chara) {
    if (!chara) return;
    // This runs before a pool is sought, so the object gives back its lists even when no pool
    // takes it.
    chara->GiveBackLists();
    for (const Entry& entry : m_troopPools)
        if (entry.pool->Recycle(chara)) return;
}

std::shared_ptr<SkillData> ClassPoolMgr::SpawnSkillData() {
    if (!SkillDataPool) {
        eng::Log::Error("ClassPoolMgr: the pools are not made yet");
        // Callers still get a usable record here, one made outside the pool.
        return std::make_shared<SkillData>();
    }
    return SkillDataPool->Spawn();
}

void ClassPoolMgr::RecycleSkillData(std::shared_ptr<SkillData> data) {
    if (SkillDataPool) SkillDataPool->Recycle(std::move(data));
}
