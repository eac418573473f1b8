#pragma once
#include <memory>

#include "game/data/GameTypes.h"
#include "game/data/SkillData.h"
#include "game/framework/ClassObjectPool.h"
#include "game/framework/Singleton.h"

class Archers;
class Artillery;
class Ballista;
class BaseEnemy;
class Cavalry;
class Drumming;
class Hypaspist;
class Infantry;
class Leader;

// Holds one pool of behaviour objects per troop class and one of skill records, sized up front.
// Every spawn hands out a fresh object (see ClassObjectPool); recycling only stacks the old one.
class ClassPoolMgr : public Singleton<ClassPoolMgr> {
public:
    // Objects made up front, per pool, in the order Init creates the pools.
    static constexpr int kInfantryCount = 20;
    static constexpr int kCavalryCount = 20;
    static constexpr int kHypaspistCount = 20;
    static constexpr int kLeaderCount = 5;
    static constexpr int kArtilleryCount = 10;
    static constexpr int kArchersCount = 20;
    static constexpr int kSkillDataCount = 30;
    static constexpr int kDrummingCount = 10;
    static constexpr int kBallistaCount = 10;

    std::unique_ptr<ClassObjectPool<Infantry>> InfantryPool;
    std::unique_ptr<ClassObjectPool<Cavalry>> CavalryPool;
    std::unique_ptr<ClassObjectPool<Hypaspist>> HypaspistPool;
    std::unique_ptr<ClassObjectPool<Leader>> LeaderPool;
    std::unique_ptr<ClassObjectPool<Artillery>> ArtilleryPool;
    std::unique_ptr<ClassObjectPool<Archers>> ArchersPool;
    std::unique_ptr<ClassObjectPool<SkillData>> SkillDataPool;
    std::unique_ptr<ClassObjectPool<Drumming>> DrummingPool;
    std::unique_ptr<ClassObjectPool<Ballista>> BallistaPool;

    ClassPoolMgr();
    ~ClassPoolMgr();

    // Creates the pools. Called once, by the battle controller's construction.
    void Init();
    // A new behaviour object of the troop type's class, or none for a type without one.
    std::shared_ptr<BaseEnemy> SpawnEnemy(CharactorType type);
    // Stacks the object in the pool of its exact class; an object of any other class is ignored.
    void RecycleEnemy(const std::shared_ptr<BaseEnemy>& chara);
    std::shared_ptr<SkillData> SpawnSkillData();
    void RecycleSkillData(std::shared_ptr<SkillData> data);
};
