#include "game/battle/ClassPoolMgr.h"

#include <string>
#include <typeinfo>

#include "engine/base/Log.h"
#include "game/enemies/Infantry.h"

ClassPoolMgr::ClassPoolMgr() = default;
ClassPoolMgr::~ClassPoolMgr() = default;

void ClassPoolMgr::Init() {
    InfantryPool = std::make_unique<ClassObjectPool<Infantry>>(kInfantryCount);
    SkillDataPool = std::make_unique<ClassObjectPool<SkillData>>(kSkillDataCount);
}

std::shared_ptr<BaseEnemy> ClassPoolMgr::SpawnEnemy(CharactorType type) {
    switch (type) {
        case CharactorType::Infantry:
            if (InfantryPool) return InfantryPool->Spawn();
            break;
        default:
            eng::Log::Error("ClassPoolMgr: no troop class for type " + std::to_string(ToInt(type)) + " (" +
                            std::string(NameOf(type)) + ")");
            return nullptr;
    }
    eng::Log::Error("ClassPoolMgr: the pools are not made yet");
    return nullptr;
}

void ClassPoolMgr::RecycleEnemy(const std::shared_ptr<BaseEnemy>& chara) {
    if (!chara) return;
    const std::type_info& cls = typeid(*chara);
    if (cls == typeid(Infantry)) {
        if (InfantryPool) InfantryPool->Recycle(std::static_pointer_cast<Infantry>(chara));
    }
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
