/*
 * Translates the enumerations to and from their member names and integer values, and tells which
 * troop types can march. Each enumeration has one constant table that pairs the member list from
 * the header with names by position, and the public functions forward to it. Troop behaviour is
 * not in these tables but is asked of the troop catalogue.
 */
#include "game/data/GameTypes.h"

#include "game/enemies/TroopCatalogue.h"

namespace {

// The name of each member, in the order of the member list.
template <class E, size_t N>
struct NameTable {
    // Refers to the header's member array rather than copying it. names[i] belongs to members[i],
    // so a member added or moved there needs the same change here; a name left out still compiles
    // and stays empty.
    const std::array<E, N>& members;
    std::array<std::string_view, N> names;

    // Compares values instead of indexing, since they need not start at zero: Cavalry is 2 but
    // sits at index 1. The returned view points at a string literal and stays valid for the whole
    // run.
    std::string_view Name(E v) const {
        for (size_t i = 0; i < N; ++i)
            if (members[i] == v) return names[i];
        return {};
    }
    std::optional<E> FromName(std::string_view name) const {
        for (size_t i = 0; i < N; ++i)
            if (names[i] == name) return members[i];
        return std::nullopt;
    }
    // Goes through the member list instead of casting the int, so a number from a table or save
    // cannot become a stray enum value: for CharactorType, 0 and 12 give nothing and 10 gives
    // Leader.
    std::optional<E> FromInt(int value) const {
        for (E m : members)
            if (static_cast<int>(m) == value) return m;
        return std::nullopt;
    }
};

const NameTable<GameState, 2> kGameStateNames{kAllGameStates, {"Battle", "OpenUI"}};
const NameTable<CharactorType, 11> kCharactorTypeNames{
    kAllCharactorTypes,
    {"Infantry", "Cavalry", "Hypaspist", "Artillery", "Archers", "Drumming", "Ballista", "Balloon", "Tunnel",
     "Leader", "Ancient"}};
const NameTable<AnimationType, 3> kAnimationTypeNames{kAllAnimationTypes, {"None", "Move", "Attack"}};
const NameTable<SkillType, 6> kSkillTypeNames{kAllSkillTypes, {"PuGong", "Lei", "Feng", "Tu", "Bing", "Huo"}};
const NameTable<UpgradeType, 6> kUpgradeTypeNames{
    kAllUpgradeTypes, {"Att", "Range", "CoolDown", "MaxPeople", "PlusHp", "GetSkill"}};
const NameTable<WeatherState, 5> kWeatherStateNames{kAllWeatherStates,
                                                    {"Sun", "Fog", "Snow", "Wind", "Rain"}};
const NameTable<ShopItemType, 2> kShopItemTypeNames{kAllShopItemTypes, {"BaseAtt", "HeroSkill"}};

}  // namespace

std::string_view NameOf(GameState v) {
    return kGameStateNames.Name(v);
}
std::string_view NameOf(CharactorType v) {
    return kCharactorTypeNames.Name(v);
}
std::string_view NameOf(AnimationType v) {
    return kAnimationTypeNames.Name(v);
}
std::string_view NameOf(SkillType v) {
    return kSkillTypeNames.Name(v);
}
std::string_view NameOf(UpgradeType v) {
    return kUpgradeTypeNames.Name(v);
}
std::string_view NameOf(WeatherState v) {
    return kWeatherStateNames.Name(v);
}
std::string_view NameOf(ShopItemType v) {
    return kShopItemTypeNames.Name(v);
}

std::optional<GameState> GameStateFromName(std::string_view name) {
    return kGameStateNames.FromName(name);
}
std::optional<CharactorType> CharactorTypeFromName(std::string_view name) {
    return kCharactorTypeNames.FromName(name);
}
std::optional<AnimationType> AnimationTypeFromName(std::string_view name) {
    return kAnimationTypeNames.FromName(name);
}
std::optional<SkillType> SkillTypeFromName(std::string_view name) {
    return kSkillTypeNames.FromName(name);
}
std::optional<UpgradeType> UpgradeTypeFromName(std::string_view name) {
    return kUpgradeTypeNames.FromName(name);
}
std::optional<WeatherState> WeatherStateFromName(std::string_view name) {
    return kWeatherStateNames.FromName(name);
}
std::optional<ShopItemType> ShopItemTypeFromName(std::string_view name) {
    return kShopItemTypeNames.FromName(name);
}

std::optional<CharactorType> CharactorTypeFromInt(int value) {
    return kCharactorTypeNames.FromInt(value);
}
std::optional<SkillType> SkillTypeFromInt(int value) {
    return kSkillTypeNames.FromInt(value);
}
std::optional<UpgradeType> UpgradeTypeFromInt(int value) {
    return kUpgradeTypeNames.FromInt(value);
}
std::optional<WeatherState> WeatherStateFromInt(int value) {
    return kWeatherStateNames.FromInt(value);
}

bool HasTroopBehaviour(CharactorType type) {
    const TroopDescription* troop = TroopCatalogue::Find(type);
    // A type absent from the catalogue and one listed without classes both give false.
    return troop && troop->classes;
}

bool HasTroopBehaviour(int type) {
    std::optional<CharactorType> t = CharactorTypeFromInt(type);
    // The unwrapped enum picks the other overload, so this does not call itself.
    return t && HasTroopBehaviour(*t);
}
