#pragma once
#include <array>
#include <optional>
#include <string_view>

// The game's shared enumerations. Their integer values appear in the configuration tables and in
// the save, so they never change. Where a member is used as a key (enemy template names, weather
// effect templates, saved upgrade tables, hit-event keys) its member name is the key; NameOf gives
// it and the ...FromName functions read it back.

// The battle is running, or paused by a panel.
enum class GameState { Battle = 0, OpenUI = 1 };

// The troop types. Balloon, Tunnel and Ancient have texts but no troop behaviour.
enum class CharactorType {
    Infantry = 1,
    Cavalry = 2,
    Hypaspist = 3,
    Artillery = 4,
    Archers = 5,
    Drumming = 6,
    Ballista = 7,
    Balloon = 8,
    Tunnel = 9,
    Leader = 10,
    Ancient = 11,
};

// An enemy's looping animation state.
enum class AnimationType { None = 0, Move = 1, Attack = 2 };

// The basic attack and the five elements.
enum class SkillType { PuGong = 1, Lei = 2, Feng = 3, Tu = 4, Bing = 5, Huo = 6 };

// What an upgrade raises.
enum class UpgradeType { Att = 0, Range = 1, CoolDown = 2, MaxPeople = 3, PlusHp = 4, GetSkill = 5 };

// The five weathers of a battle.
enum class WeatherState { Sun = 0, Fog = 1, Snow = 2, Wind = 3, Rain = 4 };

// The shop's two tabs.
enum class ShopItemType { BaseAtt = 0, HeroSkill = 1 };

// Every member of each enumeration, in declaration order.
inline constexpr std::array<GameState, 2> kAllGameStates{GameState::Battle, GameState::OpenUI};
inline constexpr std::array<CharactorType, 11> kAllCharactorTypes{
    CharactorType::Infantry, CharactorType::Cavalry,  CharactorType::Hypaspist, CharactorType::Artillery,
    CharactorType::Archers,  CharactorType::Drumming, CharactorType::Ballista,  CharactorType::Balloon,
    CharactorType::Tunnel,   CharactorType::Leader,   CharactorType::Ancient};
inline constexpr std::array<AnimationType, 3> kAllAnimationTypes{AnimationType::None, AnimationType::Move,
                                                                 AnimationType::Attack};
inline constexpr std::array<SkillType, 6> kAllSkillTypes{SkillType::PuGong, SkillType::Lei,  SkillType::Feng,
                                                         SkillType::Tu,     SkillType::Bing, SkillType::Huo};
inline constexpr std::array<UpgradeType, 6> kAllUpgradeTypes{UpgradeType::Att,      UpgradeType::Range,
                                                             UpgradeType::CoolDown, UpgradeType::MaxPeople,
                                                             UpgradeType::PlusHp,   UpgradeType::GetSkill};
inline constexpr std::array<WeatherState, 5> kAllWeatherStates{
    WeatherState::Sun, WeatherState::Fog, WeatherState::Snow, WeatherState::Wind, WeatherState::Rain};
inline constexpr std::array<ShopItemType, 2> kAllShopItemTypes{ShopItemType::BaseAtt,
                                                               ShopItemType::HeroSkill};

// The member name ("Infantry", "Lei", "PlusHp", "Rain", ...); empty for a value that is no member.
std::string_view NameOf(GameState v);
std::string_view NameOf(CharactorType v);
std::string_view NameOf(AnimationType v);
std::string_view NameOf(SkillType v);
std::string_view NameOf(UpgradeType v);
std::string_view NameOf(WeatherState v);
std::string_view NameOf(ShopItemType v);

// The member with that exact name (case matters), or nothing.
std::optional<GameState> GameStateFromName(std::string_view name);
std::optional<CharactorType> CharactorTypeFromName(std::string_view name);
std::optional<AnimationType> AnimationTypeFromName(std::string_view name);
std::optional<SkillType> SkillTypeFromName(std::string_view name);
std::optional<UpgradeType> UpgradeTypeFromName(std::string_view name);
std::optional<WeatherState> WeatherStateFromName(std::string_view name);
std::optional<ShopItemType> ShopItemTypeFromName(std::string_view name);

// The member with that integer value, or nothing (table and save values).
std::optional<CharactorType> CharactorTypeFromInt(int value);
std::optional<SkillType> SkillTypeFromInt(int value);
std::optional<UpgradeType> UpgradeTypeFromInt(int value);
std::optional<WeatherState> WeatherStateFromInt(int value);

// The troop types that march in battle: the eight with a behaviour class (1-7 and 10).
bool HasTroopBehaviour(CharactorType type);
bool HasTroopBehaviour(int type);

// Integer value of any of the enumerations above.
template <class E>
constexpr int ToInt(E v) {
    return static_cast<int>(v);
}
