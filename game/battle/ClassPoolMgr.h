#pragma once
#include <memory>
#include <vector>

#include "game/data/GameTypes.h"
#include "game/data/SkillData.h"
#include "game/enemies/TroopPool.h"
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
struct TroopDescription;

// Holds one pool of behaviour objects per troop class and one of skill records, sized up front.
// Every spawn hands out a fresh object (see ClassObjectPool); recycling only stacks the old one.
// How many objects a troop's pool makes is stated in its description (TroopCatalogue).
class ClassPoolMgr : public Singleton<ClassPoolMgr> {
public:
    static constexpr int kSkillDataCount = 30;

    // The troop pools by name, in the order Init makes them (the skill records' among them). The
    // manager keeps every troop pool itself; these name the ones of the eight marching classes.
    ClassObjectPool<Infantry>* InfantryPool = nullptr;
    ClassObjectPool<Cavalry>* CavalryPool = nullptr;
    ClassObjectPool<Hypaspist>* HypaspistPool = nullptr;
    ClassObjectPool<Leader>* LeaderPool = nullptr;
    ClassObjectPool<Artillery>* ArtilleryPool = nullptr;
    ClassObjectPool<Archers>* ArchersPool = nullptr;
    std::unique_ptr<ClassObjectPool<SkillData>> SkillDataPool;
    ClassObjectPool<Drumming>* DrummingPool = nullptr;
    ClassObjectPool<Ballista>* BallistaPool = nullptr;

    ClassPoolMgr();
    ~ClassPoolMgr();

    // Creates the pools (again, when called again). Called once, by the battle controller's
    // construction. A troop class of the catalogue without a name above gets its pool after them.
    void Init();
    // A new behaviour object of the troop type's class, or none for a type without one.
    std::shared_ptr<BaseEnemy> SpawnEnemy(CharactorType type);
    // Stacks the object in the pool of its exact class (pools tried in the order Init made them);
    // an object of any other class is ignored.
    void RecycleEnemy(const std::shared_ptr<BaseEnemy>& chara);
    std::shared_ptr<SkillData> SpawnSkillData();
    void RecycleSkillData(std::shared_ptr<SkillData> data);

private:
    struct Entry {
        CharactorType type;
        std::unique_ptr<TroopPool> pool;
    };

    // Makes the pool of troop class T, sized by its description.
    template <class T>
    ClassObjectPool<T>* AddPool();
    TroopPool* AddPool(const TroopDescription& troop);
    TroopPool* FindPool(CharactorType type) const;

    std::vector<Entry> m_troopPools;  // in the order Init made them
};
