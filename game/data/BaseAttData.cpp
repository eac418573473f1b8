#include "game/data/BaseAttData.h"

#include <climits>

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

int BaseAttData::MaxLevel() const {
    int unit = UnitPrice(type, skillType == 1);
    return unit > 0 ? INT_MAX / unit : INT_MAX;
}

bool BaseAttData::isMaxLevel() const {
    // A purchase takes the record one level up: it is sold while the level it reaches is a level.
    if (id >= MaxLevel()) return true;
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

float BaseAttData::NextValue() const {
    bool hero = skillType == 1;
    float v = _value;
    switch (type) {
        case UpgradeType::Att:
            return hero ? v + 50.0f : v + 7.0f;
        case UpgradeType::Range:
            if (hero) return v <= 5.0f ? v + 1.0f : v;
            return v <= 1400.0f ? v + 50.0f : v;
        case UpgradeType::CoolDown:
            return v > 3.0f ? v - 0.05f : v;
        case UpgradeType::MaxPeople:
            return v < (hero ? 21.0f : 11.0f) ? v + 1.0f : v;
        case UpgradeType::PlusHp:
            return hero ? v : v + 1000.0f;
        case UpgradeType::GetSkill:
            return v;
    }
    return v;
}
