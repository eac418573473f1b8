#include "game/data/BaseAttData.h"

namespace {

// Unit price of a level by quantity, for the basic attack and wall or for the hero skill.
int UnitPrice(UpgradeType type, bool hero) {
    switch (type) {
        case UpgradeType::Att:
            return hero ? 100 : 50;
        case UpgradeType::Range:
            return hero ? 150 : 50;
        case UpgradeType::CoolDown:
            return 150;
        case UpgradeType::MaxPeople:
            return 200;
        case UpgradeType::PlusHp:
            return 150;
        case UpgradeType::GetSkill:
            return 200;
    }
    return 0;
}

}  // namespace

float BaseAttData::cost() const {
    // In 64 bits: no level of a record makes the price wrap around.
    int64_t price = static_cast<int64_t>(id) * UnitPrice(type, skillType == 1);
    return static_cast<float>(price);
}

bool BaseAttData::isMaxLevel() const {
    bool hero = skillType == 1;
    switch (type) {
        case UpgradeType::Att:
            return hero && _value >= 1000;
        case UpgradeType::Range:
            return hero ? _value >= 5 : _value >= 1400;
        case UpgradeType::CoolDown:
            return !hero && _value <= 3;
        case UpgradeType::MaxPeople:
            return hero ? _value >= 21 : _value >= 11;
        case UpgradeType::PlusHp:
            return !hero && _value >= 100000;
        case UpgradeType::GetSkill:
            return false;
    }
    return false;
}
